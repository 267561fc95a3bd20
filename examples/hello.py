# The table of 0 to 370 °C by 10 °C from the module vaptab, and its row of
# 100 °C with the decimals of the program's table:
#   /usr/bin/python3 hello.py
import vaptab

steam = vaptab.table(0, 370)
row = steam[steam["t_C"] == 100][0]
print(" ".join(f"{float(row[name]):.{decimals}f}"
               for name, decimals in zip(steam.dtype.names, (3, 8, 5, 8, 7, 6))))
