' Main file of a project: globals shared with other files
GLOBAL total
total = 0
PRINT "main starts"
RUN "helper", 1
WAIT UNTIL PROC_STATUS(1) = 0
PRINT "after helper total="; total; " triple="; triple(4)
WAIT UNTIL PROC_STATUS(2) = 0
PRINT "main ends"
