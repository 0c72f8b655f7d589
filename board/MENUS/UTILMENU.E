[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                            [1;33;44mYour Settings  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m
  [0;36mCaller [1;37m&un[0;36m  ๚  [0;36mon line [1;37m&tu[0;36m of [1;37m&utl[0;36m min[0m
  [0;36mArea   [1;37m&an[0;36m  ๚  [1;37m&asu[0;36m new, [1;37m&asy[0;36m to you[0m

  [0;36mฺฤ [1;37mAbout you[0;36m ฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฟ [0;36mฺฤ [1;37mScreen and files[0;36m ฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฟ[0m
  [0;36mณ [0;37m[[1;33mAd[0;37m]dress   [0;36mwhere you live        [0;36mณ [0;36mณ [0;37m[[1;33mSc[0;37m]reen      [0;36mlines on a page     [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mPh[0;37m]one     [0;36myour phone numbers    [0;36mณ [0;36mณ [0;37m[[1;33mAn[0;37m]si        [0;36mcolour or not       [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mPa[0;37m]ssword  [0;36mchoose a new one      [0;36mณ [0;36mณ [0;37m[[1;33mI[0;37m]bm         [0;36mCP437, UTF-8, ASCII [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mNa[0;37m]me      [0;36mthe name you use      [0;36mณ [0;36mณ [0;37m[[1;33mGr[0;37m]aphics    [0;36mcolour where        [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mLa[0;37m]nguage  [0;36mthe board's language  [0;36mณ [0;36mณ [0;37m[[1;33mCl[0;37m]ear       [0;36mclearing the screen [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mLo[0;37m]gon     [0;36mwhat logon shows      [0;36mณ [0;36mณ [0;37m[[1;33mPro[0;37m]tocol    [0;36mfor file transfers  [0;36mณ[0m
  [0;36mณ [0;37m[[1;33mSh[0;37m]ow      [0;36mall your settings     [0;36mณ [0;36mณ [0;37m[[1;33mArc[0;37m]hiver    [0;36mpacks for your pad  [0;36mณ[0m
  [0;36mณ                                   [0;36mณ [0;36mณ [0;37m[[1;33mBa[0;37m]ckground  [0;36mbackground tasks    [0;36mณ[0m
  [0;36mภฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤู [0;36mภฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤู[0m
  [0;36mOffline mail:  [1;33mQ[0;37mwk [0;36mnew mail packed    [1;33mRep[0;36m your replies    [1;33mQA[0;37mreas [0;36mwhich areas[0m
  [0;36mฤฤ [1;37mIn every menu [0;36mฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤฤ[0m
  [0;37m[[1;33mM[0;37m]ain [[1;33mR[0;37m]ead [[1;33mF[0;37m]iles [[1;33mB[0;37m]ulletins [[1;33mC[0;37m]hat [[1;33mSyso[0;37m]p [[1;33mA[0;37m]rea [[1;33mO[0;37m]pen [[1;33mT[0;37m]ransfer[0m
  [0;37m[[1;33mN[0;37m]ode [[1;33mH[0;37m]elp [[1;33mCo[0;37m]mment [[1;33mSys[0;37m]tem [[1;33mG[0;37m]oodbye  [[1;33m?[0;37m][0;36m this menu[0m
  [0;37m[1;33mShow[0;37m lists every setting.  Each question offers the present answer.[0m
