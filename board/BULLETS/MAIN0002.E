[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                              [1;33;44mBoard Rules  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;37m[1;36m1.[0;37m Use your real name.  One account per person.[0m
  [0;37m[1;36m2.[0;37m Be civil.  Argue about ideas, never about people.[0m
  [0;37m[1;36m3.[0;37m Keep to the subject of each area; the Main Board takes the rest.[0m
  [0;37m[1;36m4.[0;37m TarnNet areas reach other boards: write as a guest in their house.[0m
  [0;37m[1;36m5.[0;37m No commercial advertising, chain letters or pirated software.[0m
  [0;37m[1;36m6.[0;37m Upload only files you may give away, and describe them well.[0m
  [0;37m[1;36m7.[0;37m Private messages are private to the other callers, not to the[0m
  [0;37m   sysop, who must be able to look after the board.[0m
  [0;37m[1;36m8.[0;37m Share the lines: log off when you are done, and do not keep a[0m
  [0;37m   node busy doing nothing.[0m

  [0;37mCallers who break the rules lose their access.[0m
  [0;37mThank you, [1;37m&uf[0;37m, and enjoy the board![0m
