@ The greeting after every login: the caller's own figures.

@if &uo# = 1 first
Welcome back, &uf!  Your figures, on node &$n:
@goto figures
@first
Welcome, &uf!  Your figures, on node &$n:
@figures
  First call     : &uof
  Last call      : &uol
  Messages       : &umr read, &umw written
  Files          : &ud# down (&udk KB), &uu# up (&uuk KB)
  Time today     : &uta minutes, &utl left
  Area           : &an, &asu new, &asy to you

