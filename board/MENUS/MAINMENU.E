[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                                [1;33;44mMain Menu  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m
  [0;36mCaller [1;37m&un[0;36m  ๚  [0;36mon line [1;37m&tu[0;36m of [1;37m&utl[0;36m min[0m
  [0;36mArea   [1;37m&an[0;36m  ๚  [1;37m&asu[0;36m new, [1;37m&asy[0;36m to you[0m

  [0;36mฺฤ [1;37mMenus and places[0;36m ฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฟ [0;36mฺฤ [1;37mThings to do[0;36m ฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฟ[0m
  [0;36mณ [0;37m[[1;33mR[0;37m]ead       [0;36mread messages        [0;36mณ [0;36mณ [0;37m[[1;33mN[0;37m]ode     [0;36ma line to a node       [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mF[0;37m]iles      [0;36mfile areas           [0;36mณ [0;36mณ [0;37m[[1;33mCo[0;37m]mment  [0;36mwrite to the sysop     [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mB[0;37m]ulletins  [0;36mthe board's news     [0;36mณ [0;36mณ [0;37m[[1;33mUs[0;37m]ers    [0;36mthe user list          [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mC[0;37m]hat       [0;36mother callers        [0;36mณ [0;36mณ [0;37m[[1;33mTi[0;37m]me     [0;36myour time today        [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mU[0;37m]tility    [0;36myour settings        [0;36mณ [0;36mณ [0;37m[[1;33mEx[0;37m]pert   [0;36mshort or long prompt   [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mSyso[0;37m]p      [0;36mfor the sysop        [0;36mณ [0;36mณ [0;37m[[1;33mH[0;37m]elp     [0;36mhelp topics            [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mA[0;37m]rea       [0;36mchange the area      [0;36mณ [0;36mณ [0;37m[[1;33mSys[0;37m]tem   [0;36mabout this board       [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mO[0;37m]pen       [0;36mopen a door          [0;36mณ [0;36mณ [0;37m[[1;33mG[0;37m]oodbye  [0;36mlog off                [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mT[0;37m]ransfer   [0;36mget your pad         [0;36mณ [0;36mณ [0;37m[[1;33m?[0;37m]        [0;36mthis menu              [0;36mณ[0m
  [0;36mภฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤู [0;36mภฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤู[0m
  [0;37mType a word, or its bracketed part, and Enter.  Several words on one line[0m
  [0;37mwork too: [1;33mR + +[0;37m reads the next two messages.  Enter alone: read menu.[0m
