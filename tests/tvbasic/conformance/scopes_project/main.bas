' Names across the files of a project: globals, a file variable that hides a
' global, file SUBs of the same name in two files, a GLOBAL GSUB
GLOBAL level, shared(3)
GLOBAL CONST STEPS = 3
level = 1
shared(0) = 5
RUN "second"
WAIT UNTIL PROC_STATUS(1) = 0
PRINT "main: level="; level; " shared(1)="; shared(1)
PRINT "gsub of second: "; mix(2, 3)
PRINT "own helper: "; helper(1)
SUB helper(v)
  RETURN v + 100
END SUB
