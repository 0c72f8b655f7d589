[0;36mษออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออป[0m
[0;36mบ[1;37;44m ฐฑฒ TARN-HUB ฒฑฐ                                         [1;33;44mReading messages  [0;36mบ[0m
[0;36mศออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออออผ[0m

  [0;37mYou read in the current area; [1;33mArea[0;37m changes it ([1;33mArea MAIN[0;37m).[0m
  [0;37m[1;33mEnter[0;37m alone shows the next new message, and moves to the next area[0m
  [0;37mwith news when this one has none.[0m
  [0;37m[1;33m+[0;37m and [1;33m-[0;37m step forward and back, [1;33m+ 10[0;37m jumps ten on, [1;33m.[0;37m shows the message again.[0m
  [0;37mA number reads that message.  [1;33m<[0;37m goes to the message this one answers,[0m
  [0;37m[1;33m>[0;37m to its first answer and [1;33m=[0;37m to the next answer to the same message.[0m

  [1;36mWriting[0m
  [0;37m[1;33mEnter[0;37m (the word) writes a new message: [1;33mEnter John Smith "Hello"[0;37m asks[0m
  [0;37monly for the text.  [1;33mReply[0;37m answers the message you are reading,[0m
  [0;37m[1;33mEdit[0;37m changes one you wrote, [1;33mMove[0;37m moves it to another area.[0m
  [0;37m[1;33mKill[0;37m deletes the current message, [1;33mUnkill 42[0;37m brings message 42 back.[0m

  [1;36mLooking around[0m
  [0;37m[1;33mHeaders[0;37m lists the subjects of a range, [1;33mList[0;37m all areas, [1;33mResign[0;37m leaves[0m
  [0;37man area you need not follow.  [1;33mMark[0;37m and [1;33mDump[0;37m: see [1;33mHelp MARK[0;37m.[0m
  [1;33mSearch lunch[0;37m finds the messages whose subject or text holds "lunch",
  [0;37mhere or in every area you may read.[0m
