[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                            [1;33;44mYour settings  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;37m[1;33mShow[0;37m lists all your settings.  Each command asks its question with[0m
  [0;37mthe present answer, so Enter alone keeps it.[0m
  [0;37m[1;33mAddress[0;37m, [1;33mPhone[0;37m and [1;33mName[0;37m change what we know of you;[0m
  [0;37m[1;33mLogon[0;37m decides whether others may see your address and phone[0m
  [0;37mnumbers in the user list, and whether the board lists the areas with[0m
  [0;37mnews when you log on.  [1;33mPassword[0;37m asks the old one first.[0m
  [0;37m[1;33mScreen[0;37m sets the lines of your screen (0 never stops a page);[0m
  [0;37m[1;33mAnsi[0;37m colour follows your terminal; [1;33mIbm[0;37m picks CP437, UTF-8 or ASCII;[0m
  [0;37m[1;33mGraphics[0;37m and [1;33mClear[0;37m choose them for menus, messages and bulletins.[0m
  [0;37m[1;33mLanguage[0;37m picks the board's language, [1;33mProtocol[0;37m the way files travel,[0m
  [0;37m[1;33mArchiver[0;37m how your pad is packed, and [1;33mBackground[0;37m switches background tasks.[0m
  [0;37m[1;33mQwk[0;37m packs the new mail of your areas for an offline reader and sends it;[0m
  [0;37m[1;33mRep[0;37m takes the reply packet your reader made; [1;33mQAreas[0;37m chooses the areas.[0m
