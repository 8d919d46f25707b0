INSERT INTO "people.dbf" (ID, NAME, TOWN, INCOME, BORN, FLAG) VALUES
 (1, "POP ION", "Arad", 1200.5, "05.11.1980", "X"),
 (2, "ALBU ANA", "Deva", 300, "01.01.2001", ""),
 (3, "POPA DAN", "Arad", NULL, NULL, "X"),
 (4, "ZANE MIA", "Brad", 0, "29.02.2000", ""),
 (5, "Pop Ioana", "", 75.25, "31.12.1999", "X")