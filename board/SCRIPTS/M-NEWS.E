@ The main menu's NEWS word: the news bulletin, or a line when there is none.
@iffile BULLETS/NEWS.E shownews
No news today, &uf.  Try the bulletins (B) for the board's notices.
@exit
@shownews
@show BULLETS/NEWS.E
