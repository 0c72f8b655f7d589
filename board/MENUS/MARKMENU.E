[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                                  [1;33;44mMarking  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;36mฺฤ [1;37mMark messages to read or dump[0;36m ฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฟ[0m
  [0;36mณ [0;37m[1;33m42[0;37m        [0;36mmark message 42                                        [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mS[0;37m]earch  [0;36mby date, name, subject or text                         [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mR[0;37m]ange   [0;36mevery message from one number to another               [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mCl[0;37m]ear   [0;36mforget every mark                                      [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mCo[0;37m]unt   [0;36mhow many are marked                                    [0;36mณ[0m
  [0;36mภฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤู[0m

  [0;37mMarked messages come first when you press Enter in the read menu.[0m
  [0;37mEnter alone ends marking.[0m
