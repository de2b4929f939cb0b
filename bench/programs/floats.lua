local s = 0
for i = 1, 40000000 do
  s = s + 1 / i + i * 0.000001
end
print(string.format("%.4f", s))
