[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                       [1;33;44mHow the Menus Work  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;37mEvery command is a word, and you may shorten it to the bracketed part:[0m
  [0;37m[1;33m[R]ead[0;37m takes [1;33mR[0;37m, [1;33m[Syso]p[0;37m takes [1;33mSyso[0;37m.  Type [1;33m?[0;37m to see the menu you are in.[0m

  [0;37mThe prompt shows the time, the area you are in and the menu.[0m

  [0;37mWords can follow each other on one line, answers included:[0m
  [0;37m   [1;33mR + +[0;37m             read menu, then the next two messages[0m
  [0;37m   [1;33mArea MAIN[0;37m         straight to the Main Board area[0m
  [0;37m   [1;33mHelp FILE[0;37m         straight to the help on file areas[0m

  [0;37mEnter alone takes you to the read menu and then through the new messages[0m
  [0;37mof every area you follow.  [1;33mGoodbye[0;37m logs off; [1;33mGoodbye Y[0;37m without a question.[0m
