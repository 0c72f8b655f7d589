[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                                  [1;33;44mWelcome  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;37mHello [1;37m&uf[0;37m, and welcome to the board![0m

  [0;37mThis is a multi-line board: other callers may be on line with you right[0m
  [0;37mnow ([1;33mWho[0;37m in the chat menu shows them).  Here you can read and write[0m
  [0;37mmessages in the message areas, some of them shared with other boards over[0m
  [0;37mTarnNet, find and exchange files, open doors, and chat.[0m

  [0;37mStart with the bulletins [1;33m2[0;37m (the rules) and [1;33m3[0;37m (how the menus work).[0m
  [0;37mThen type [1;33mR[0;37m and press Enter to read what is new.[0m

  [0;37mYour time today: [1;37m&utl[0;37m minutes.  Today is [1;37m&td[0;37m.[0m

  [0;37mQuestions?  [1;33mComment[0;37m writes to the sysop from any menu.[0m
