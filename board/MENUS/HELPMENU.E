[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                                     [1;33;44mHelp  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;36mฺฤ [1;37mHelp topics[0;36m ฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฟ[0m
  [0;36mณ [0;37m[1;33mMAIN[0;37m  [0;36mgetting around: words, typing ahead, the main menu             [0;36mณ[0m
  [0;36mณ [0;37m[1;33mREAD[0;37m  [0;36mreading messages and moving between them                       [0;36mณ[0m
  [0;36mณ [0;37m[1;33mMARK[0;37m  [0;36mmarking messages and dumping them to your pad                  [0;36mณ[0m
  [0;36mณ [0;37m[1;33mFILE[0;37m  [0;36mfinding, downloading and uploading files                       [0;36mณ[0m
  [0;36mณ [0;37m[1;33mBULL[0;37m  [0;36mbulletins                                                      [0;36mณ[0m
  [0;36mณ [0;37m[1;33mCHAT[0;37m  [0;36mwho is on line, node messages, talking, paging                 [0;36mณ[0m
  [0;36mณ [0;37m[1;33mUTIL[0;37m  [0;36myour settings                                                  [0;36mณ[0m
  [0;36mณ [0;37m[1;33mFSE[0;37m   [0;36mthe keys of the full-screen editor                             [0;36mณ[0m
  [0;36mณ [0;37m[1;33mSYSP[0;37m  [0;36mthe sysop menu                                                 [0;36mณ[0m
  [0;36mภฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤู[0m

  [0;37mType a topic and Enter, or Enter alone to go back.  From any menu [1;33mHelp READ[0;37m[0m
  [0;37mgoes straight to a topic.[0m
