  [0;36mÚÄ [1;37mMessage areas[0;36m ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ¿[0m
  [0;36m³ [0;37m[1;33mInfo[0;37m  [0;36mInfo from TarnNet                          [0;36m³[0m
  [0;36m³ [0;37m[1;33mMail[0;37m  [0;36mMail Box (Local && TarnNet)                 [0;36m³[0m
  [0;36m³ [0;37m[1;33mLuma[0;37m  [0;36mLuma Support                               [0;36m³[0m
  [0;36m³ [0;37m[1;33mMain[0;37m  [0;36mMain Board                                 [0;36m³[0m
  [0;36mÀÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÙ[0m
  [0;37mType the beginning of an area's name.[0m
