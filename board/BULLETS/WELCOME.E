
  Welcome to the board
  --------------------
  This page goes into every caller's offline mail packet (QWK), shown by the
  caller's mail reader when it opens the packet.
  The sysop keeps it in BULLETS/WELCOME.E.
