[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                                [1;33;44mBulletins  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;37mBulletins are the board's news.  Each area may have its own set; the[0m
  [0;37mbulletin menu shows those of the area you are in.[0m

  [0;37mType the number of a bulletin to read it, [1;33mList[0;37m to see what there is,[0m
  [0;37mand [1;33mDownload 2[0;37m to take bulletin 2 home as a file.[0m

  [0;37mThe board's own bulletins (welcome, rules, the menus) are in the Main[0m
  [0;37mBoard area: [1;33mArea MAIN[0;37m, then [1;33mB 1[0;37m.[0m
