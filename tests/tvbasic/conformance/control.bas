' IF, loops, EXIT, GOTO, GOSUB
FOR i = 1 TO 3
  IF i = 1 THEN PRINT "one" ELSE PRINT "not one"
NEXT i
FOR i = 10 TO 1 STEP -4
  PRINT i;
NEXT
PRINT
FOR i = 1 TO 0
  PRINT "never"
NEXT
FOR i = 0 TO 1 STEP 0.25
  PRINT i;
  PRINT " ";
NEXT
PRINT
FOR i = 1 TO 100
  IF i > 3 THEN EXIT FOR
  PRINT i;
NEXT
PRINT " after "; i
n = 0
WHILE 1
  n = n + 1
  IF n >= 5 THEN EXIT WHILE
WEND
PRINT "n="; n
REPEAT
  n = n - 2
UNTIL n < 0
PRINT "n="; n
FOR a = 1 TO 3
  IF a = 1 THEN
    PRINT "first"
  ELSEIF a = 2 THEN
    PRINT "second"
  ELSE
    PRINT "third"
  ENDIF
NEXT a
k = 0
again:
k = k + 1
IF k < 3 THEN GOTO again
PRINT "k="; k
GOSUB show
GOSUB show
PRINT "end"
END
show:
  PRINT "in gosub "; k
  k = k + 1
  RETURN
