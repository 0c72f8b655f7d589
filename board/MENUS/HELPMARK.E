[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                      [1;33;44mMarking and dumping  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [1;36mMark[0m
  [0;37m[1;33mMark[0;37m picks messages of the current area to read next: [1;33mMark 42[0;37m,[0m
  [0;37m[1;33mMark Search[0;37m (by date, sender, receiver, subject or text), [1;33mMark Range[0;37m,[0m
  [0;37m[1;33mMark Clear[0;37m forgets them, [1;33mMark Count[0;37m counts them.  [1;33mEnter[0;37m alone in the[0m
  [0;37mread menu then shows the marked messages in turn.[0m

  [1;36mDump[0m
  [0;37m[1;33mDump[0;37m copies messages into your scratch pad to read off line:[0m
  [0;37m[1;33mDump Current[0;37m the message you read, [1;33mDump Unread[0;37m the new ones here,[0m
  [0;37m[1;33mDump New[0;37m the new ones of every area, [1;33mDump Areas[0;37m the list of areas.[0m

  [1;36mTransfer[0m
  [0;37m[1;33mTransfer[0;37m sends you the pad, packed with the archiver of your settings,[0m
  [0;37mwith your file protocol.  The pad is emptied when it arrived.[0m
