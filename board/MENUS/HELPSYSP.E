[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                           [1;33;44mThe sysop menu  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;37mOnly the sysop and co-sysops reach this menu.[0m
  [0;37m[1;33mConfig[0;37m edits the board's configuration, [1;33mUsers[0;37m the user records.[0m
  [0;37m[1;33mInfo[0;37m shows the state of the system, [1;33mLog[0;37m a node's usage log.[0m
  [0;37m[1;33mInstall[0;37m adds files to a directory, [1;33mEdit[0;37m changes file entries,[0m
  [0;37m[1;33mDelete[0;37m removes files, [1;33mClassify[0;37m moves entries between[0m
  [0;37mdirectories, [1;33mTidy[0;37m asks the upkeep questions of the file areas.[0m
  [0;37m[1;33mPurge[0;37m deletes old messages, [1;33mShell[0;37m opens a command shell.[0m
