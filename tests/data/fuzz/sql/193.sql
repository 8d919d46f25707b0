INSERT INTO "VCereri.dbf" VALUES (1, "MARIN GEO", "1", "Arad", "APROBATA", "L", 12, "02.01.2024", 2),
 (2, "DOBRE RIA", "2", "Brad", "APROBATA", "G", 11, "01.01.2024", 1),
 (3, "STAN LIA", "3", "Deva", "APROBATA", "L", 11, "03.01.2024", 1)