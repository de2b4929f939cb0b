' WAIT UNTIL on an input nobody sets: the time-out ends the run
PRINT "waiting"
WAIT UNTIL IN(3)
PRINT "never"
