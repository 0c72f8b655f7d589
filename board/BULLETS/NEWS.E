
  News of the board
  -----------------
  The board now answers the NEWS word in the main menu with this page.
  The sysop keeps it in BULLETS/NEWS.E.

