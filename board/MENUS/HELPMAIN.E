[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                           [1;33;44mGetting around  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [1;36mCommand words[0m
  [0;37mEvery command is a word.  You may type it whole or shorten it down to the[0m
  [0;37mpart shown in brackets: [1;33m[G]oodbye[0;37m takes [1;33mG[0;37m, [1;33mGo[0;37m or [1;33mGoodbye[0;37m, and [1;33m[Syso]p[0;37m takes[0m
  [0;37m[1;33mSyso[0;37m or [1;33mSysop[0;37m.  Upper or lower case does not matter.[0m

  [1;36mTyping ahead[0m
  [0;37mPut several words on one line and they run one after the other:[0m
  [0;37m[1;33mR + +[0;37m goes to the read menu and shows the next two messages.  A command[0m
  [0;37mthat asks questions takes its answers from the line too: [1;33mHelp READ[0;37m.[0m

  [1;36mThe menus[0m
  [0;37mThe main menu leads to the read, file, bulletin, chat, utility and sysop[0m
  [0;37mmenus; the words at the foot of each menu work everywhere.  [1;33m?[0;37m shows the[0m
  [0;37mmenu you are in, and the prompt names it.  [1;33mEnter[0;37m alone takes you to the[0m
  [0;37mread menu, and there shows the next new message.[0m
  [0;37m[1;33mTime[0;37m in the main menu shows the minutes you have left today.[0m
