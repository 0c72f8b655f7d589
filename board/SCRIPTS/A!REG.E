@ A new caller's questionnaire: three questions, kept in MAIN/NEWUSERS.TXT
@ for the sysop to read.

Welcome to the board, &uf!  Three short questions, please.
@input 1 How did you find us?
@input 2 What brings you here?
@select YN Do you run a board yourself (Y/N)?
@Y
@assign 3 runs a board
@goto save
@N
@assign 3 runs no board
@save
@file MAIN/NEWUSERS.TXT
@writeln ---- &un, &uc, &th:&tm &td
@writeln Found us : &1
@writeln Here for : &2
@writeln Sysop    : &3
Thank you.  The sysop will read your answers.

