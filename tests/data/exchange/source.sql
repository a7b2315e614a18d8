-- An outside program's database as exchange definitions read it: documents, their items (one of
-- a document that is not there) and customers. Statements in the program's dialect.
create table doklady (cislo integer, firma text (50), obec text (50), psc text (6), datum datetime, stav text (10));
create table polozky (doklad integer, nazev text (100), pocet double);
create table odberatele (kod text (20), nazev text (50), obec text (50), psc text (6), mesto text (50));
insert into doklady values (1, 'Alfa s.r.o.', 'Brno', '60200', #3/5/2003#, 'nový');
insert into doklady values (2, 'Beta a.s.', 'Zlín', '76001', #3/5/2003#, 'nový');
insert into doklady values (3, 'Gama', 'Kuřim', '66434', #3/6/2003#, 'starý');
insert into polozky values (1, 'Chléb', 10);
insert into polozky values (1, 'Rohlíky', 2.5);
insert into polozky values (2, 'Mléko', 6);
insert into polozky values (9, 'Cizí', 1);
insert into odberatele values ('A1', 'Alfa s.r.o.', 'Brno', '60200', 'ÇESKÝ KRUMLOV');
insert into odberatele values ('B2', 'Beta a.s.', 'Zlín', '760 01', 'Zlín');
insert into odberatele values ('C3', 'Neznámá', 'Ostrava', '70030', 'Ostrava');
