' Several files on the command line: the first runs in task 0, the others
' are part of the program (multifile.args names the second)
PRINT "first file, twice(21) = "; twice(21)
RUN "second", 2
WAIT UNTIL PROC_STATUS(2) = 0
PRINT "done"
