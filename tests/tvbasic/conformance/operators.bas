' Operators and their precedence
PRINT 1 + 2 * 3, (1 + 2) * 3, 2 ^ 3 ^ 2, -2 ^ 2, 2 ^ -1
PRINT 7 / 2, 7 \ 2, -7 \ 2, 7 MOD 3, 7 % 3, -7 MOD 3
PRINT 1 = 1, 1 <> 1, 1 < 2, 2 > 1, 2 <= 2, 3 >= 4
PRINT 12 AND 10, 12 & 10, 12 OR 10, 12 | 10, 12 XOR 10, NOT 5
PRINT 1 + 2 = 3 AND 2 < 3, NOT 1 = 1
PRINT 5.7 AND 3, -1 AND 255
PRINT $1F, $ff + 1, 0.25, .5, 1000000, 123456789012
PRINT 1 / 3, -1 / 3, 2.5, -0.00001, 0.00004
PRINT 3 - -2, - (4 + 1), 10 - 2 - 3, 100 / 10 / 5
