[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                                     [1;33;44mChat  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;37m[1;33mWho[0;37m lists the callers on every node with what they are doing.[0m
  [0;37m[1;33mNode 2 Hello there[0;37m sends one line to the caller on node 2;[0m
  [0;37m[1;33mNode 2[0;37m lets you type several lines, Enter alone ends.[0m
  [0;37m[1;33mTalk 2[0;37m asks the caller on node 2 to chat; when the other caller[0m
  [0;37mtypes [1;33mTalk[0;37m and your node number in time, the chat begins.[0m
  [0;37m[1;33mAvailable[0;37m switches whether others may send to you and ask you.[0m
  [0;37m[1;33mPage[0;37m rings for the sysop.  If nobody comes within a little while,[0m
  [0;37mleave a [1;33mComment[0;37m instead: the sysop reads every one.[0m
