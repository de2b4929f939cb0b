' Demo: a pick-and-place cycle on axis 0, with a counter kept in VR.
GLOBAL cycles
GLOBAL CONST PARTS = 5

DIM target

SetupAxis(0)
cycles = 0
FOR part = 1 TO PARTS
    target = part * 10
    MoveTo(0, target)
    cycles = cycles + 1
    VR(0) = cycles
    PRINT "part "; part; " at "; DPOS(0)
NEXT part
GOSUB report
END

report:
    PRINT "done: "; cycles; " parts"
    RETURN

SUB MoveTo(axisNo, position)
    LOCAL started
    started = DPOS(axisNo)
    MOVEABS(position) AXIS(axisNo)
    WAIT IDLE AXIS(axisNo)
    RETURN position - started
END SUB
