----- Tarn HUB English language file.  Columns 1-3: number or code, column 4: type
----- (blank = all callers, A = without ANSI, G = with ANSI, H = help line), then the text.
----- Lines of any other type, like these, are comments.  Texts may hold ANSI sequences;
----- the node strips them for callers without ANSI.
----- The name of this language
799 English
----- Login and registration
000 [0;1;33mWhat is your full name? [0m
002 I could not find "&&" among our members.
003 Are you a new caller who wants to register? (Y/N) 
271 Sorry, that name cannot be used. Please give your own full name.
005 Welcome back! How is the weather in &&?
006 Sorry, you have used up your time for today. Please call again tomorrow!
240 You are already logged in on node &&. One login at a time, please!
008 Password: 
009 Sorry, that is not the right password.
010 Your password may have up to 12 letters and digits.
011 Choose a password: 
012 Type it once more: 
013 The two passwords were not the same. Let's try again.
014 City: 
015 Your postal address (street and number, then post code and town):
016 Address: 
017 Post code and town: 
018 Your phone numbers (we only show them if you allow it):
019 Home phone: 
020 Work phone: 
451 Three wrong passwords. Type C to leave a comment to the sysop, or Enter to hang up: 
452 Forgotten password
453 C
520 There is new mail waiting for you!
231 Read it now? (Y/N) 
232 Description, line 1: 
233 Description, line 2: 
----- Choices for one-key prompts: each word starts with its key letter
040 YesNo
041 NoYes
042 FullscreenLineCapture
043 LineCapture
044 Capture
048 The sysop log is now empty.
049 Empty the sysop log now? 
----- Personal settings
050 How many lines does your screen have? 
059 Your terminal did not answer the ANSI test, so ANSI graphics stay off.
060 ANSI graphics are now on. Enjoy the colours!
061 ANSI graphics are now off.
062 IBM extended characters are now on.
063 IBM extended characters are now off; you will see plain ASCII.
222 Characters: (C)P437, (U)TF-8, (A)SCII, or (D)etect at each call: 
223 Characters are now sent as UTF-8.
224 Characters now follow what your terminal shows at each call.
225 Characters  : 
226 IBM code page 437
227 UTF-8
228 plain ASCII
229  (as your terminal showed at this call)
230 CUAD
064 Changing your password.
065 Your current password: 
066 Your new password: 
067 The new password once more: 
068 Your password has been changed.
069 Your password stays as it was.
070 Clear the screen before you see something new:
071 In menus? 
072 In bulletins? 
073 In messages? 
078 Archive format: (Z)IP, (A)RC, (L)HA, AR(J), (N)one, Enter keeps yours: 
079 Use ANSI graphics and colours:
080 Which language? 
081 From now on I will speak English to you.
082 Sorry, that language is not available.
083 Which file protocol? 
084 Your file protocol is now &&.
085 You are now available for chat and node messages.
086 You are now unavailable: other callers will not disturb you.
087 Your new name: 
088 Your name has been changed.
089 Sorry, that name is already taken or cannot be used.
090 Background tasks are now enabled.
091 Background tasks are now disabled.
092 File transfer protocols:
093 (&1) &2
094 Languages on this board:
095 (&1) &2
220 Show the areas with new messages when you log in? 
221 Show your address and phone numbers in the user list? 
775 Your personal settings
776 ----------------------
777 Name        : 
778 City        : 
779 Address     : 
780 Post code   : 
781 Home phone  : 
782 Work phone  : 
783 Language    : 
784 Terminal    : 
785 Screen lines: 
786 Protocol    : 
791 plain ASCII, no graphics
792 IBM characters, no graphics
793 ANSI graphics, plain ASCII
794 ANSI graphics and IBM characters
----- Menu prompt and paging
101 [0;1;32m[
102 [0;1;32m][0m
----- Menu prompts: the short one, then the long one (Expert switches between them)
103 [0;1;37mMain: [0m
104 [0;1;37mMain (? menu, G bye): [0m
105 [0;1;37mRead: [0m
106 [0;1;37mRead (Enter=next, ?): [0m
107 [0;1;37mFiles: [0m
108 [0;1;37mFiles (? for menu): [0m
109 [0;1;37mSysop: [0m
110 [0;1;37mSysop (? for menu): [0m
111 [0;1;37mChat: [0m
112 [0;1;37mChat (? for menu): [0m
113 [0;1;37mBulletins: [0m
114 [0;1;37mBulletins (? menu): [0m
115 [0;1;37mUtility: [0m
116 [0;1;37mUtility (? for menu): [0m
124 [0;1;36m[Net: 
125 [0;1;37mMore? (Y)es, (N)o, (C)ontinuous [0m
126 Press Y or Enter to see the next page, N to stop, C to see the rest without stopping. 
127 YNC
130 Sorry, I do not know that command. Type ? for the menu.
132 Sorry, that command is not on this board yet.
150 Sorry, only the sysop may do that.
180 Do you really want to log off? (Y)es, (N)o, (R)elog: 
181 YR
185 There are no more messages to read here.
186 There are no more new messages in any area.
187 You are now in the read menu.
200 Help on which topic (Enter to quit)? 
201 Sorry, there is no help for this question.
----- Input warnings
170 [0;1;31mHello? Are you still there? Press a key or I will hang up soon![0m
171 [0;1;31mNo keys for too long. Goodbye, and call again soon![0m
172 [0;1;33mOnly &1 minutes left today (next reminder at &2).[0m
173 [0;1;31mYour time for today is used up. Thank you for calling![0m
175 Your time per day: && minutes.
176 Time left today  : && minutes.
707 Sorry, you may not upload files in this area.
----- Messages: kill, move, search, marks
160 The message has been killed.
161 Kill message #&&? 
162 Message number: 
163 Message #&& is back again.
166 Move it to which area? 
167 Move it to "&&"? 
190 Capture mode: send your text now.
191 Press Ctrl-Z to save or Ctrl-X to drop it.
353 #&1 from &2 to &3
354     Subject: &1
355 Search for (words in the subject or text): 
356 Search this area or all areas? 
357 TA
358 In &&:
359 No message holds that phrase.
360 && messages found.
361 && message found.
450 Comment to the sysop
460 Search the messages. Press Enter to skip a question.
461 From date (DDMMYY): 
462 To date (DDMMYY): 
463 From (name or pattern): 
464 To (name or pattern): 
465 Subject contains: 
466 Text contains: 
475 Mark which messages (?=menu)? 
476 All marks are cleared.
477 Message #&& is marked.
478 Sorry, there is no such message.
479 First message number [&&]: 
480 Last message number [&&]: 
481 Marking messages:
482 No messages were marked.
483 You have && messages marked.
235 You have && message marked.
620 Dump what to your scratch pad (?=menu)? 
621 Dumping unread messages:
622 There was nothing to dump.
623 && messages are now in your scratch pad.
590 Packing your scratch pad...
591 Your scratch pad is empty.
592 Sorry, your scratch pad could not be packed. Please tell the sysop.
700 To whom (Enter for All)? 
701 To whom? 
702 Subject: 
703 Sorry, I found no user of that name.
705 Sorry, you may not write messages in this area.
710 Quote the message you are answering? 
711 Is this a private message? 
712 Members whose names match:
713 &n &c
714 Press the Up key to pick one of these names.
716 ... and more members whose names match. Type more of the name to see fewer.
715 Copy to (Enter when done): 
720 Area    : 
721 Msg #&1&2, &3 lines
285 Msg #&1&2, &3 line
722 To      : 
723 From    : 
724 Subject : 
725 , reply to #&&
726 , first reply #&&
727 [0;1;31m*** KILLED ***[0m
730  at 
731 [0;37m
732 [0;36m
735 All
740 There is no message #&&.
742 That was the last message.
743 That was the first message.
744 There is no current message.
745 There is nothing to reply to.
746 Sorry, there is no such message.
760 Priv
761 Rcvd
762 Sent
763 Loc 
----- Message editors
410 Drop this message? 
411 Save this message? 
412 Cannot open && - the text is unchanged.
420 [0;1;37;44m F2=save  ESC=menu  Ctrl-Y=delete line  Ins=insert/overwrite 
421 [0;1;37;41m Continue 
422 [0;1;37;41m Edit subject 
423 [0;1;37;41m Save 
424 [0;1;37;41m Drop 
430 CESD
431 [0;37;44m Continue 
432 [0;37;44m Edit subject 
433 [0;37;44m Save 
434 [0;37;44m Drop 
750 Line editor: type your message, Ctrl-Z (F2) saves, ESC for the menu.
751 --------------------------------------------------------------------------
753 Your message is saved as #&&.
755 (C)ontinue, (S)ave or (D)rop? 
756 ContinueSaveDrop
757 CSD
759 Which editor? 
----- Areas
151 You cannot resign from "&&".
500 no new messages
501 1 new message
502 1 new message, to you!
503 && new messages
504 && new messages, 1 to you
505 &1 new messages, &2 to you
506 && new messages, all to you!
510 Message areas
511 -------------
512    &2 
513  N &2 
515 List which areas? 
516 NewAll
521 No area has new messages for you.
534  - 
535  - not a member
770 Which area (?=list)? 
771 Sorry, there is no such area.
----- Who is on line, node messages, chat
330 Busy nodes:
331 Busy
340 Chat with which node? 
341 Calling... please wait.
342 You cannot chat with yourself!
343 Chat between nodes
344 ESC ends the chat
345 &1 on node &2
346 &1 on node &2
347 Node &1 says: &2
348 The other caller did not come to the chat.
400 Message from node &&:
401 && has just logged in.
402 && has just logged off.
403 && would like to chat with you. Type TALK and the node number in the chat menu to answer.
404 New message in &1: #&2 from &3 to &4
550 Status
551 Running an event
552 Waiting for a call
553 Logging off
554 Answering the phone
555 Logging in
556 Mail session
560 In the menus
561 Writing a message
562 Downloading
563 Uploading
564 In a door
565 Chatting with the sysop
566 Transferring files
580 Chat with node &&
601 Node  Speed   Status              Name                           City
602 ----  ------  ------------------  ------------------------------  ------------
603 &1 other nodes are busy, &2 of them with special tasks.
234 &1 other node is busy (&2 with a special task).
283 No other callers are on line.
604 The sysop is available for chat.
239 The sysop is not available for chat.
236 Page: I would like to chat with the sysop. I am on node &&.
237 The sysop is on line on node &&; your page was sent there.
238 The sysop is not available for chat. Please leave a comment instead.
610 Give a number from &1 to &2.
260 The new work folder takes effect when all nodes have restarted.
624 Sorry, that caller does not want to be disturbed.
625 Message from &1 on node &2:
626 Sorry, there is nobody on that node.
627 Send a message to which node? 
628 Message: 
629 You cannot send a message to yourself!
270 Sorry, that caller has not yet read the messages you sent. Try again later.
----- Doors, paging, users, help
540 List which users? 
541 LocalNetworkCallers
542 LNC
543 Name pattern (Enter for all): 
544 No users found.
545 Name                           City         Last call
546 ------------------------------ ------------ -------------------------
547 &n &c &d
548     &a &p
549 Name                           Board address
600 Which door (Enter to quit)? 
689 Sorry, the sysop is not available right now. Leave a comment instead!
690 Paging the sysop... 
691 A caller is paging you! Press Alt-C to chat.
692 The sysop does not answer. Please leave a comment instead.
693 You are now chatting with the sysop.
694 Chat ended. Back to the board!
695 Hello! The sysop is here. What can I do for you?
696 Thank you for calling, have a nice day!
699 Chat started: Alt-C ends it.
708 Sorry, you may not open the doors of this area.
709 Sorry, you have no access to the files of this area.
----- Files
131 Sorry, this area has no upload directory. The sysop has been told.
140 Directory mask (* for all, ? for a list): 
141 File name mask: 
142 Search for: 
143 New files since (YYMMDD): 
630 Directory &1 in &2
631 File name        Time Description
632 ---------------- ---- -------------------------------------------------------
633 &n &t  
634                  &t &s &c 
635                  Uploaded by &&
638 loc 
639 &1 files, &2 KB
284 &1 file, &2 KB
280 No files found.
281 No new files since that date.
640 Which bulletin? 
282 There are no bulletins in this area.
641 &n &t 
642 &t &s &c 
643 &n &t 
644 &t &s &c 
645 That is your selection.
646 Removed from your selection.
647 ALR
648 Not found on the CD.
650 File #&2 (&1 KB, &3 min so far; /A abandon, /L list, /R remove): 
651 Sorry, there is no such file.
652 Sorry, the file is missing.
653 Which archive? 
654 Sorry, I can only look inside ZIP, ARJ and GIF files.
655 &v, &w x &h pixels, &c colours
656 Searching &2... &1% 
657 Sorry, that would take more time than you have left today.
658 That file is already selected.
660 Start your download with &&.
661 Start your &&-download now.
662 Download complete. Thank you!
663 The file exists already.
664  copy failed!
665 Copy to which directory? 
670 Name of the file to upload: 
671 Please describe the file (up to two lines).
672 Description: 
673 A file named && exists already.
674 New name: 
680 Start your upload with &&.
681 Got it, thank you!
682 We have that file already, thank you.
685 Sorry, the transfer did not complete.
706 Sorry, you may not download files in this area.
----- Menu command words: the apostrophe follows the shortest abbreviation
----- Words for every menu
900 G'oodbye
903 A'rea
922 O'pen
926 T'ransfer
921 M'ain
905 R'ead
906 F'iles
917 B'ulletins
909 C'hat
908 Syso'p
929 U'tility
924 N'ode
966 H'elp
984 Co'mment
----- Main menu
901 Ex'pert
965 Us'ers
968 Ti'me
----- Read menu
904 E'nter
911 Rep'ly
925 D'ump
961 Mar'k
971 K'ill
972 Un'kill
980 L'ist
981 Res'ign
988 Hea'ders
927 Ed'it
943 Mo've
----- Marking and dumping messages
928 S'earch
962 R'ange
963 Cl'ear
985 Co'unt
940 C'urrent
941 U'nread
942 N'ew
974 A'reas
----- File and bulletin menus
915 D'ownload
916 Up'load
918 L'ist
919 L'ist
948 Mas'k
949 S'earch
958 Ne'w
959 V'iew
----- Chat menu
923 W'ho
973 Av'ailable
907 P'age
982 Ta'lk
----- Sysop menu
910 Con'fig
914 Us'ers
920 I'nfo
956 Ins'tall
946 E'dit
957 De'lete
983 Cl'assify
979 Ti'dy
960 Sh'ell
975 P'urge
912 L'og
----- Utility menu
902 Ba'ckground
913 Lo'gon
930 Sh'ow
931 Ad'dress
932 Ph'one
933 Sc'reen
934 An'si
935 I'bm
936 Pa'ssword
937 Cl'ear
938 La'nguage
947 Gr'aphics
955 Pro'tocol
964 Arc'hiver
976 Na'me
----- Answers
990 N'o
----- Help texts
000HPlease type your first and last name, for example John Smith.
000HNew callers can register by giving the name they want to use here.
008HType the password you chose when you registered.  It is not shown.
011HChoose a password of up to 12 letters and digits.  You will need it
011Heach time you call, so pick one you remember but others cannot guess.
012HType the same password again so that we know it has no typing mistakes.
014HThe town or city you live in.
016HYour street and house number.
017HYour post code and town.
019HYour home phone number, with the area code.
020HYour work phone number, with the area code (or leave it empty).
050HThe number of lines your screen shows, usually 24 or 25.
065HType the password you use now, so that we know it is really you.
066HType the new password, up to 12 letters and digits.
067HType the new password again to be sure it has no typing mistakes.
071HAnswer Y for yes or N for no.
078HZ packs the files you download into a ZIP archive, A into ARC, L into
078HLHA, J into ARJ; N sends them unpacked.  Enter keeps the format you have.
080HType the letter shown in brackets before the language you want.
083HType the letter shown in brackets before the protocol you want.
087HType the new name you want to use on this board.
141HA file name or a mask: * stands for any run of characters,
141H? for any one character.  FILE*.ZIP finds FILE1.ZIP and FILEBOX.ZIP.
143HType the date as year, month and day, two digits each: 941105 is
143H5 November 1994.
165HType the name or the beginning of the name of the area to move the
165Hmessage to.
167HAnswer Y to move the message into this area, N to look further.
220HAnswer Y to see the areas with new messages each time you log in.
221HAnswer Y if other callers may see your address and phone numbers.
355HType a word or phrase; messages whose subject or text holds it are listed.
356HT searches the area you are in, A every area you may read.
231HAnswer Y to read your new mail at once, N to go to the main menu.
222HChoose U when the lines of the menus look wrong, A for a terminal without
222Hline drawing, D to let the board find out at each call.
451HYou gave a wrong password three times.  Type C to leave the sysop a
451Hcomment and ask for a new password; press Enter to hang up.
479HThe number of the first message.  Press Enter to keep the number shown.
480HThe number of the last message.  Press Enter to keep the number shown.
499HSorry, something went wrong on this node.  The sysop has been told,
499Hand the node will be back in a moment.  Please call again!
515HN lists only the areas with new messages, A lists all areas.
540HL lists the members of this board, N the users of the network, C the
540Hlast callers.
543HA name, or a part of one with * for any letters and ? for one letter
543H(jo* finds John Smith).  Enter lists everybody.
600HThe name of a door from the list above.  Enter goes back.
200HA topic from the list above, such as READ.  Enter goes back.
627HType the number of the node whose caller shall get your message.
628HType your message; it is sent as soon as you press Enter.
650HType file names or masks (* and ?) to select files, Enter to start the
650Hdownload.  /L lists your selection, /R and a mask removes files from
650Hit, /A abandons the download.
653HThe name of a ZIP or ARJ archive or a GIF picture in this area.
670HThe name of the file you are about to upload, up to 12 characters.
672HA short description of the file, so that other callers know what it is.
674HThat name is taken: type another name for your file.
710HAnswer Y or N.
711HY for a private message only the receiver reads, N for a public one.
715HThe name of another member who shall get a copy, Enter when done.
461HOldest date of a message as day, month, year: 010994. Enter for any.
462HNewest date of a message as day, month, year: 300994. Enter for any.
463HThe sender's name; * stands for any letters, ? for one. Enter: anybody.
464HThe receiver's name; * for any letters, ? for one. Enter: anybody.
465HA part of the subject, exactly as written. Enter for any subject.
466HA part of the message text; capitals do not matter. Enter for any.
475HA message number marks that message; S searches, R marks a range,
475HCL clears all marks, CO counts them, ? shows the menu. Enter ends.
620HC dumps the current message, U the unread ones of this area, N the
620Hnew messages of every area, A the list of areas.
702HA short line saying what the message is about (at most 60 letters).
759HF is the full-screen editor (needs ANSI), L the line editor, C lets
759Hyou send a prepared text from your terminal program.
770HThe name of an area, or the beginning of it.  ? lists the areas.
----- Offline mail (utility menu): QWK packets down, REP packets up
380 Q'wk
381 Rep'
382 QA'reas
383 Packing your new messages into a QWK packet...
384 && new messages are in your QWK packet.
385 There are no new messages in your offline areas.
386 Sorry, your QWK packet could not be packed. Please tell the sysop.
387 Send your reply packet && now.
388 && messages from your reply packet were stored.
389 Your reply packet was refused: &&
390 Reply && was refused:
391 there is no such area.
392 you may not write in that area.
393 that area takes no private messages.
394 that area takes only private messages.
395 the archive holds folders, links, other packets or too much.
396 it belongs to another board or is damaged.
397 no reply packet arrived.
398 Area number to take in or leave out (Enter ends): 
398HAreas marked [*] go into your QWK packets.  Type an area's number to
398Hswitch it, Enter alone when done.
399 a private message needs a member of this board as its receiver.
----- Calendar and number words
C01 January
C02 February
C03 March
C04 April
C05 May
C06 June
C07 July
C08 August
C09 September
C10 October
C11 November
C12 December
C13 ,.
C20 th
C21 st
C22 nd
C23 rd
C24 th
C25 th
C26 th
C27 th
C28 th
C29 th
C30 second
C31 minute
C32 hour
