[0;1;37;44m                     Full-screen editor: the keys                          [0m

[1;33m  Cursor left / right [0;37m  one character back or forward (Ctrl-S / Ctrl-D)
[1;33m  Cursor up / down    [0;37m  one row up or down (Ctrl-E / Ctrl-X)
[1;33m  Home / End          [0;37m  start or end of the row
[1;33m  PgUp / PgDn         [0;37m  top or bottom of the window (Ctrl-R / Ctrl-C)
[1;33m  Ctrl-A / Ctrl-F     [0;37m  one word back or forward
[1;33m  Ins                 [0;37m  insert or overwrite (Ctrl-V)
[1;33m  Del                 [0;37m  delete the character under the cursor (Ctrl-G)
[1;33m  Backspace           [0;37m  delete the character before the cursor
[1;33m  Ctrl-Y              [0;37m  delete the whole row
[1;33m  Enter               [0;37m  end the line; long lines wrap by themselves

[1;33m  F2 or Ctrl-Z        [0;37m  save the message
[1;33m  ESC                 [0;37m  menu: continue, edit the subject, save or drop
[1;33m  F1 or Ctrl-U        [0;37m  this help

[1;36m  Press any key to go back to your message.[0m
