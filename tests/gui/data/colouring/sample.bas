' A sample of every style: comment, number, string, keyword, command
GLOBAL speed
GLOBAL SUB MoveTo(axisNo, position)
    LOCAL started
    started = DPOS(axisNo)
    IF position > 100 THEN
        PRINT "far "; position
    ELSE
        MOVEABS(position) AXIS(axisNo)
    ENDIF
    FOR i = 1 TO 3
        WHILE speed < 2.5
            speed = speed + 0.5
        WEND
    NEXT i
    RETURN position - started
END SUB
