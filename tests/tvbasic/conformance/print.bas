' PRINT formatting
PRINT "a"; "b"; "c"
PRINT "a", "b", "c"
PRINT 1; 2; 3
PRINT "no newline";
PRINT " - continued"
? "question mark", 42
PRINT
PRINT "value: "; 1.5; " and "; -2
x = 10 : PRINT "x="; x : PRINT "done"
PRINT "tab at end",
PRINT "next"
