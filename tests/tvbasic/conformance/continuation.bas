' Line continuation, comments, REM, case-insensitive names
total = 1 + _
        2 + _ ' a comment after the mark
        3
print "total="; TOTAL
REM a remark line
x = 4 : rem after a colon
If x = 4 Then Print "four" Else Print "other"
my_var$ = 7
PRINT my_var$ * 2
