[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                               [1;33;44mFile areas  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;37mEach message area can have file directories.  In the file menu:[0m
  [0;37m[1;33mList[0;37m shows every file of the directories you choose, [1;33mMask[0;37m the files[0m
  [0;37mwhose names match a mask ([1;33m*.ZIP[0;37m, [1;33mGAME?.*[0;37m), [1;33mSearch[0;37m the files whose[0m
  [0;37mname or description holds a word, [1;33mNew[0;37m the files since a date.[0m
  [0;37mAsked which directories, type [1;33m*[0;37m for all, a beginning such as [1;33mUP[0;37m,[0m
  [0;37mor [1;33m?[0;37m for the list.[0m

  [1;36mGetting and giving[0m
  [0;37m[1;33mDownload[0;37m sends files to you with your protocol: name them, or give a[0m
  [0;37mmask such as [1;33m*.ZIP[0;37m.  [1;33mUpload[0;37m takes files from you into the upload directory;[0m
  [0;37mplease describe each one.  [1;33mView[0;37m shows what a ZIP or ARJ file holds.[0m
  [0;37mYour protocol and your archiver are set in the utility menu.[0m
