PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE schema_migration (id TEXT PRIMARY KEY, applied_at INTEGER NOT NULL);
INSERT INTO schema_migration VALUES('records-1',1797860627);
INSERT INTO schema_migration VALUES('files-1',1797860627);
INSERT INTO schema_migration VALUES('accounts-1',1797860627);
INSERT INTO schema_migration VALUES('sessions-1',1797860627);
INSERT INTO schema_migration VALUES('password-reset-1',1797860627);
CREATE TABLE record (
    id INTEGER PRIMARY KEY,
    object_id TEXT NOT NULL UNIQUE,
    class TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    public_read INTEGER NOT NULL,
    public_write INTEGER NOT NULL,
    acl TEXT NOT NULL,
    fields TEXT NOT NULL
);
INSERT INTO record VALUES(1,'4foZ9q6UVXdks9ZsjN10gw','_User',1797860628165,1797860628165,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"birthday":{"__type":"Date","iso":"1990-05-01T00:00:00.000Z"},"name":"Ana","surname":"Puig"}');
INSERT INTO record VALUES(2,'uPcl0aqwJt99DcxiUWrn2g','_User',1797860628176,1797860628176,1,0,'{"*":{"read":true,"write":false},"uPcl0aqwJt99DcxiUWrn2g":{"read":true,"write":true}}','{"name":"Bea"}');
INSERT INTO record VALUES(3,'dy9ND2Mu4yFKzCWa9EsnfA','Event',1797860628179,1797860628179,1,0,'{"*":{"read":true,"write":false},"uPcl0aqwJt99DcxiUWrn2g":{"read":true,"write":true}}','{"category":"Music","date":{"__type":"Date","iso":"2027-01-10T18:30:00.000Z"},"description":"Δ ünïcode «text»","image":{"__type":"File","id":"fileid0","name":"image.jpg"},"isPrivate":true,"latitude":41.0,"location":"Girona","longitude":2.0,"title":"Event 0","userId":"uPcl0aqwJt99DcxiUWrn2g"}');
INSERT INTO record VALUES(4,'Bcnm9TxJLzuGkx7OeafbEw','Event',1797860628186,1797860628215,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"category":"Arts","date":{"__type":"Date","iso":"2027-02-11T18:30:00.000Z"},"isPrivate":false,"latitude":41.1,"location":"Plaça 1, Sant Cugat del Vallès","longitude":2.01,"title":"Event 1 (moved)","userId":"4foZ9q6UVXdks9ZsjN10gw"}');
INSERT INTO record VALUES(6,'Rp-Fz4uG9amZq4vK2UrzPQ','Event',1797860628195,1797860628195,1,0,'{"*":{"read":true,"write":false},"uPcl0aqwJt99DcxiUWrn2g":{"read":true,"write":true}}','{"category":"Music","date":{"__type":"Date","iso":"2027-04-13T18:30:00.000Z"},"description":"Things to do","isPrivate":false,"latitude":41.3,"location":"Plaça 3, Tàrrega","longitude":2.03,"title":"Event 3","userId":"uPcl0aqwJt99DcxiUWrn2g"}');
INSERT INTO record VALUES(7,'Q-_m_ftELfHLClCClkIr3g','Event',1797860628198,1797860628198,0,0,'{"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"category":"Arts","date":{"__type":"Date","iso":"2027-05-14T18:30:00.000Z"},"description":"Δ ünïcode «text»","isPrivate":true,"latitude":41.4,"location":"Vic","longitude":2.04,"title":"Event 4","userId":"4foZ9q6UVXdks9ZsjN10gw"}');
INSERT INTO record VALUES(8,'ojni31qnJoDvWjMtniY4sA','Event',1797860628200,1797860628200,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"category":"Sports","date":{"__type":"Date","iso":"2027-06-15T18:30:00.000Z"},"description":"Things to do","image":{"__type":"File","id":"fileid5","name":"image.jpg"},"isPrivate":false,"latitude":41.5,"location":"Plaça 5, Girona","longitude":2.05,"title":"Event 5","userId":"4foZ9q6UVXdks9ZsjN10gw"}');
INSERT INTO record VALUES(9,'XmOMiLjl7aoYZEhoWwXmSw','Event',1797860628202,1797860628202,1,0,'{"*":{"read":true,"write":false},"uPcl0aqwJt99DcxiUWrn2g":{"read":true,"write":true}}','{"category":"Music","date":{"__type":"Date","iso":"2027-07-16T18:30:00.000Z"},"description":"Δ ünïcode «text»","isPrivate":false,"latitude":41.6,"location":"Sant Cugat del Vallès","longitude":2.06,"title":"Event 6","userId":"uPcl0aqwJt99DcxiUWrn2g"}');
INSERT INTO record VALUES(10,'wGphFYm3UaLMX9d5Tel0vg','Event',1797860628204,1797860628204,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"category":"Arts","description":"Things to do","isPrivate":false,"latitude":41.7,"location":"Plaça 7, Barcelona","longitude":2.07,"title":"Event 7","userId":"4foZ9q6UVXdks9ZsjN10gw"}');
INSERT INTO record VALUES(11,'8SgVXgxPKgGQYOTQ96iYMw','Event',1797860628205,1797860628205,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"category":"Sports","date":{"__type":"Date","iso":"2027-09-18T18:30:00.000Z"},"description":"Δ ünïcode «text»","isPrivate":true,"latitude":41.8,"location":"Tàrrega","longitude":2.08,"title":"Event 8","userId":"4foZ9q6UVXdks9ZsjN10gw"}');
INSERT INTO record VALUES(12,'SBstqkG4BGZJVXE-M_-SGw','Event',1797860628207,1797860628207,1,1,'{"*":{"read":true,"write":true}}','{"category":"Music","date":{"__type":"Date","iso":"2027-01-19T18:30:00.000Z"},"description":"Things to do","isPrivate":false,"latitude":41.9,"location":"Plaça 9, Vic","longitude":2.09,"title":"Event 9","userId":"uPcl0aqwJt99DcxiUWrn2g"}');
INSERT INTO record VALUES(13,'9dCA884xXOZ1vMlgXzviIQ','Event',1797860628212,1797860628212,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"category":"Arts","date":{"__type":"Date","iso":"2027-02-10T18:30:00.000Z"},"description":"Δ ünïcode «text»","image":{"__type":"File","id":"fileid10","name":"image.jpg"},"isPrivate":false,"latitude":42.0,"location":"Girona","longitude":2.1,"title":"Event 10","userId":"4foZ9q6UVXdks9ZsjN10gw"}');
INSERT INTO record VALUES(14,'nn1xcyfEjQiJIol9y1PQTg','Event',1797860628213,1797860628213,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"category":"Sports","date":{"__type":"Date","iso":"2027-03-11T18:30:00.000Z"},"description":"Things to do","isPrivate":false,"latitude":42.1,"location":"Plaça 11, Sant Cugat del Vallès","longitude":2.11,"title":"Event 11","userId":"4foZ9q6UVXdks9ZsjN10gw"}');
INSERT INTO record VALUES(15,'58HiYbXl4FNDTAZ9NlhvSw','JoinEvent',1797860628222,1797860628222,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"eventId":"dy9ND2Mu4yFKzCWa9EsnfA","userId":"4foZ9q6UVXdks9ZsjN10gw"}');
INSERT INTO record VALUES(16,'Ge7qeuFxFhodwCN3pi7VWg','JoinEvent',1797860628229,1797860628229,1,0,'{"*":{"read":true,"write":false},"uPcl0aqwJt99DcxiUWrn2g":{"read":true,"write":true}}','{"eventId":"Rp-Fz4uG9amZq4vK2UrzPQ","userId":"uPcl0aqwJt99DcxiUWrn2g"}');
INSERT INTO record VALUES(17,'0exGhj7u-IEva8x1QbhG2A','ShareEvent',1797860628235,1797860628235,0,0,'{"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true},"uPcl0aqwJt99DcxiUWrn2g":{"read":true,"write":true}}','{"currentUserId":"4foZ9q6UVXdks9ZsjN10gw","eventId":"ojni31qnJoDvWjMtniY4sA","userId":"uPcl0aqwJt99DcxiUWrn2g"}');
INSERT INTO record VALUES(18,'vd-XYYpZw92Cx8rimmfGfw','Odd',1797860628245,1797860628245,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"flag":true,"mixed":5.0}');
INSERT INTO record VALUES(19,'6QhgAKdyV4clnh-i9_KT4g','Odd',1797860628248,1797860628248,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"flag":false,"mixed":"five"}');
INSERT INTO record VALUES(20,'OT4iCCxAKp2c3mUN-RrrMA','Odd',1797860628253,1797860628253,1,0,'{"*":{"read":true,"write":false},"4foZ9q6UVXdks9ZsjN10gw":{"read":true,"write":true}}','{"mixed":{"__type":"Date","iso":"2027-01-01T00:00:00.000Z"}}');
CREATE TABLE record_grant (
    record_id INTEGER NOT NULL REFERENCES record(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL,
    can_read INTEGER NOT NULL,
    can_write INTEGER NOT NULL,
    PRIMARY KEY (record_id, user_id)
) WITHOUT ROWID;
INSERT INTO record_grant VALUES(1,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(2,'uPcl0aqwJt99DcxiUWrn2g',1,1);
INSERT INTO record_grant VALUES(3,'uPcl0aqwJt99DcxiUWrn2g',1,1);
INSERT INTO record_grant VALUES(4,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(6,'uPcl0aqwJt99DcxiUWrn2g',1,1);
INSERT INTO record_grant VALUES(7,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(8,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(9,'uPcl0aqwJt99DcxiUWrn2g',1,1);
INSERT INTO record_grant VALUES(10,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(11,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(13,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(14,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(15,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(16,'uPcl0aqwJt99DcxiUWrn2g',1,1);
INSERT INTO record_grant VALUES(17,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(17,'uPcl0aqwJt99DcxiUWrn2g',1,1);
INSERT INTO record_grant VALUES(18,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(19,'4foZ9q6UVXdks9ZsjN10gw',1,1);
INSERT INTO record_grant VALUES(20,'4foZ9q6UVXdks9ZsjN10gw',1,1);
CREATE TABLE record_field (
    record_id INTEGER NOT NULL REFERENCES record(id) ON DELETE CASCADE,
    key TEXT NOT NULL,
    class TEXT NOT NULL,
    kind INTEGER NOT NULL,
    text TEXT,
    number REAL,
    PRIMARY KEY (record_id, key)
) WITHOUT ROWID;
INSERT INTO record_field VALUES(1,'birthday','_User',4,NULL,641520000000.0);
INSERT INTO record_field VALUES(1,'name','_User',1,'Ana',NULL);
INSERT INTO record_field VALUES(1,'surname','_User',1,'Puig',NULL);
INSERT INTO record_field VALUES(2,'name','_User',1,'Bea',NULL);
INSERT INTO record_field VALUES(3,'category','Event',1,'Music',NULL);
INSERT INTO record_field VALUES(3,'date','Event',4,NULL,1799605800000.0);
INSERT INTO record_field VALUES(3,'description','Event',1,'Δ ünïcode «text»',NULL);
INSERT INTO record_field VALUES(3,'image','Event',5,'fileid0',NULL);
INSERT INTO record_field VALUES(3,'isPrivate','Event',3,NULL,1.0);
INSERT INTO record_field VALUES(3,'latitude','Event',2,NULL,41.0);
INSERT INTO record_field VALUES(3,'location','Event',1,'Girona',NULL);
INSERT INTO record_field VALUES(3,'longitude','Event',2,NULL,2.0);
INSERT INTO record_field VALUES(3,'title','Event',1,'Event 0',NULL);
INSERT INTO record_field VALUES(3,'userId','Event',1,'uPcl0aqwJt99DcxiUWrn2g',NULL);
INSERT INTO record_field VALUES(4,'category','Event',1,'Arts',NULL);
INSERT INTO record_field VALUES(4,'date','Event',4,NULL,1802370600000.0);
INSERT INTO record_field VALUES(4,'isPrivate','Event',3,NULL,0.0);
INSERT INTO record_field VALUES(4,'latitude','Event',2,NULL,41.100000000000001419);
INSERT INTO record_field VALUES(4,'location','Event',1,'Plaça 1, Sant Cugat del Vallès',NULL);
INSERT INTO record_field VALUES(4,'longitude','Event',2,NULL,2.0099999999999997868);
INSERT INTO record_field VALUES(4,'title','Event',1,'Event 1 (moved)',NULL);
INSERT INTO record_field VALUES(4,'userId','Event',1,'4foZ9q6UVXdks9ZsjN10gw',NULL);
INSERT INTO record_field VALUES(6,'category','Event',1,'Music',NULL);
INSERT INTO record_field VALUES(6,'date','Event',4,NULL,1807641000000.0);
INSERT INTO record_field VALUES(6,'description','Event',1,'Things to do',NULL);
INSERT INTO record_field VALUES(6,'isPrivate','Event',3,NULL,0.0);
INSERT INTO record_field VALUES(6,'latitude','Event',2,NULL,41.299999999999997156);
INSERT INTO record_field VALUES(6,'location','Event',1,'Plaça 3, Tàrrega',NULL);
INSERT INTO record_field VALUES(6,'longitude','Event',2,NULL,2.0299999999999998046);
INSERT INTO record_field VALUES(6,'title','Event',1,'Event 3',NULL);
INSERT INTO record_field VALUES(6,'userId','Event',1,'uPcl0aqwJt99DcxiUWrn2g',NULL);
INSERT INTO record_field VALUES(7,'category','Event',1,'Arts',NULL);
INSERT INTO record_field VALUES(7,'date','Event',4,NULL,1810319400000.0);
INSERT INTO record_field VALUES(7,'description','Event',1,'Δ ünïcode «text»',NULL);
INSERT INTO record_field VALUES(7,'isPrivate','Event',3,NULL,1.0);
INSERT INTO record_field VALUES(7,'latitude','Event',2,NULL,41.39999999999999858);
INSERT INTO record_field VALUES(7,'location','Event',1,'Vic',NULL);
INSERT INTO record_field VALUES(7,'longitude','Event',2,NULL,2.0400000000000000355);
INSERT INTO record_field VALUES(7,'title','Event',1,'Event 4',NULL);
INSERT INTO record_field VALUES(7,'userId','Event',1,'4foZ9q6UVXdks9ZsjN10gw',NULL);
INSERT INTO record_field VALUES(8,'category','Event',1,'Sports',NULL);
INSERT INTO record_field VALUES(8,'date','Event',4,NULL,1813084200000.0);
INSERT INTO record_field VALUES(8,'description','Event',1,'Things to do',NULL);
INSERT INTO record_field VALUES(8,'image','Event',5,'fileid5',NULL);
INSERT INTO record_field VALUES(8,'isPrivate','Event',3,NULL,0.0);
INSERT INTO record_field VALUES(8,'latitude','Event',2,NULL,41.5);
INSERT INTO record_field VALUES(8,'location','Event',1,'Plaça 5, Girona',NULL);
INSERT INTO record_field VALUES(8,'longitude','Event',2,NULL,2.0499999999999998223);
INSERT INTO record_field VALUES(8,'title','Event',1,'Event 5',NULL);
INSERT INTO record_field VALUES(8,'userId','Event',1,'4foZ9q6UVXdks9ZsjN10gw',NULL);
INSERT INTO record_field VALUES(9,'category','Event',1,'Music',NULL);
INSERT INTO record_field VALUES(9,'date','Event',4,NULL,1815762600000.0);
INSERT INTO record_field VALUES(9,'description','Event',1,'Δ ünïcode «text»',NULL);
INSERT INTO record_field VALUES(9,'isPrivate','Event',3,NULL,0.0);
INSERT INTO record_field VALUES(9,'latitude','Event',2,NULL,41.600000000000001421);
INSERT INTO record_field VALUES(9,'location','Event',1,'Sant Cugat del Vallès',NULL);
INSERT INTO record_field VALUES(9,'longitude','Event',2,NULL,2.0600000000000000532);
INSERT INTO record_field VALUES(9,'title','Event',1,'Event 6',NULL);
INSERT INTO record_field VALUES(9,'userId','Event',1,'uPcl0aqwJt99DcxiUWrn2g',NULL);
INSERT INTO record_field VALUES(10,'category','Event',1,'Arts',NULL);
INSERT INTO record_field VALUES(10,'description','Event',1,'Things to do',NULL);
INSERT INTO record_field VALUES(10,'isPrivate','Event',3,NULL,0.0);
INSERT INTO record_field VALUES(10,'latitude','Event',2,NULL,41.700000000000002841);
INSERT INTO record_field VALUES(10,'location','Event',1,'Plaça 7, Barcelona',NULL);
INSERT INTO record_field VALUES(10,'longitude','Event',2,NULL,2.0699999999999998401);
INSERT INTO record_field VALUES(10,'title','Event',1,'Event 7',NULL);
INSERT INTO record_field VALUES(10,'userId','Event',1,'4foZ9q6UVXdks9ZsjN10gw',NULL);
INSERT INTO record_field VALUES(11,'category','Event',1,'Sports',NULL);
INSERT INTO record_field VALUES(11,'date','Event',4,NULL,1821292200000.0);
INSERT INTO record_field VALUES(11,'description','Event',1,'Δ ünïcode «text»',NULL);
INSERT INTO record_field VALUES(11,'isPrivate','Event',3,NULL,1.0);
INSERT INTO record_field VALUES(11,'latitude','Event',2,NULL,41.799999999999997157);
INSERT INTO record_field VALUES(11,'location','Event',1,'Tàrrega',NULL);
INSERT INTO record_field VALUES(11,'longitude','Event',2,NULL,2.080000000000000071);
INSERT INTO record_field VALUES(11,'title','Event',1,'Event 8',NULL);
INSERT INTO record_field VALUES(11,'userId','Event',1,'4foZ9q6UVXdks9ZsjN10gw',NULL);
INSERT INTO record_field VALUES(12,'category','Event',1,'Music',NULL);
INSERT INTO record_field VALUES(12,'date','Event',4,NULL,1800383400000.0);
INSERT INTO record_field VALUES(12,'description','Event',1,'Things to do',NULL);
INSERT INTO record_field VALUES(12,'isPrivate','Event',3,NULL,0.0);
INSERT INTO record_field VALUES(12,'latitude','Event',2,NULL,41.899999999999998578);
INSERT INTO record_field VALUES(12,'location','Event',1,'Plaça 9, Vic',NULL);
INSERT INTO record_field VALUES(12,'longitude','Event',2,NULL,2.0899999999999998578);
INSERT INTO record_field VALUES(12,'title','Event',1,'Event 9',NULL);
INSERT INTO record_field VALUES(12,'userId','Event',1,'uPcl0aqwJt99DcxiUWrn2g',NULL);
INSERT INTO record_field VALUES(13,'category','Event',1,'Arts',NULL);
INSERT INTO record_field VALUES(13,'date','Event',4,NULL,1802284200000.0);
INSERT INTO record_field VALUES(13,'description','Event',1,'Δ ünïcode «text»',NULL);
INSERT INTO record_field VALUES(13,'image','Event',5,'fileid10',NULL);
INSERT INTO record_field VALUES(13,'isPrivate','Event',3,NULL,0.0);
INSERT INTO record_field VALUES(13,'latitude','Event',2,NULL,42.0);
INSERT INTO record_field VALUES(13,'location','Event',1,'Girona',NULL);
INSERT INTO record_field VALUES(13,'longitude','Event',2,NULL,2.1000000000000000888);
INSERT INTO record_field VALUES(13,'title','Event',1,'Event 10',NULL);
INSERT INTO record_field VALUES(13,'userId','Event',1,'4foZ9q6UVXdks9ZsjN10gw',NULL);
INSERT INTO record_field VALUES(14,'category','Event',1,'Sports',NULL);
INSERT INTO record_field VALUES(14,'date','Event',4,NULL,1804789800000.0);
INSERT INTO record_field VALUES(14,'description','Event',1,'Things to do',NULL);
INSERT INTO record_field VALUES(14,'isPrivate','Event',3,NULL,0.0);
INSERT INTO record_field VALUES(14,'latitude','Event',2,NULL,42.100000000000001422);
INSERT INTO record_field VALUES(14,'location','Event',1,'Plaça 11, Sant Cugat del Vallès',NULL);
INSERT INTO record_field VALUES(14,'longitude','Event',2,NULL,2.1099999999999998756);
INSERT INTO record_field VALUES(14,'title','Event',1,'Event 11',NULL);
INSERT INTO record_field VALUES(14,'userId','Event',1,'4foZ9q6UVXdks9ZsjN10gw',NULL);
INSERT INTO record_field VALUES(15,'eventId','JoinEvent',1,'dy9ND2Mu4yFKzCWa9EsnfA',NULL);
INSERT INTO record_field VALUES(15,'userId','JoinEvent',1,'4foZ9q6UVXdks9ZsjN10gw',NULL);
INSERT INTO record_field VALUES(16,'eventId','JoinEvent',1,'Rp-Fz4uG9amZq4vK2UrzPQ',NULL);
INSERT INTO record_field VALUES(16,'userId','JoinEvent',1,'uPcl0aqwJt99DcxiUWrn2g',NULL);
INSERT INTO record_field VALUES(17,'currentUserId','ShareEvent',1,'4foZ9q6UVXdks9ZsjN10gw',NULL);
INSERT INTO record_field VALUES(17,'eventId','ShareEvent',1,'ojni31qnJoDvWjMtniY4sA',NULL);
INSERT INTO record_field VALUES(17,'userId','ShareEvent',1,'uPcl0aqwJt99DcxiUWrn2g',NULL);
INSERT INTO record_field VALUES(18,'flag','Odd',3,NULL,1.0);
INSERT INTO record_field VALUES(18,'mixed','Odd',2,NULL,5.0);
INSERT INTO record_field VALUES(19,'flag','Odd',3,NULL,0.0);
INSERT INTO record_field VALUES(19,'mixed','Odd',1,'five',NULL);
INSERT INTO record_field VALUES(20,'mixed','Odd',4,NULL,1798761600000.0);
CREATE TABLE stored_file (id TEXT PRIMARY KEY, name TEXT NOT NULL, content_type TEXT NOT NULL, size INTEGER NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE account (
    object_id TEXT PRIMARY KEY,
    username TEXT NOT NULL UNIQUE,
    email TEXT NOT NULL,
    email_key TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO account VALUES('4foZ9q6UVXdks9ZsjN10gw','ana','ana@example.org','ana@example.org','$argon2id$v=19$m=8,t=1,p=1$2NgrvxTjXh3+Ht5LxlRaaQ$rYxrgWdolidED5PP9b5R3nfzwdX8zw6UKECtyKAdf8w',1797860628169,1797860628169);
INSERT INTO account VALUES('uPcl0aqwJt99DcxiUWrn2g','bea','bea@example.org','bea@example.org','$argon2id$v=19$m=8,t=1,p=1$Y7qkvoeLErdKH/7AlSbvEg$Q40i/8udkHQ/gvAMWsgAQR60E4mv3VmlSo7zXjo3FVA',1797860628177,1797860628177);
CREATE TABLE account_session ( token_digest TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES account(object_id) ON DELETE CASCADE, created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL) WITHOUT ROWID;
INSERT INTO account_session VALUES('4f9252d08d4f0097845958fcc4cf40efb17d930630d11be57e37297d8337d2a2','4foZ9q6UVXdks9ZsjN10gw',1797860628,1829396628);
INSERT INTO account_session VALUES('7f63e65537b1c244988333083aa020a7ddbbe05906e52c5413e33688db896a3a','uPcl0aqwJt99DcxiUWrn2g',1797860628,1829396628);
CREATE TABLE password_reset ( token_digest TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES account(object_id) ON DELETE CASCADE, created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL, spent_at INTEGER) WITHOUT ROWID;
CREATE INDEX record_by_class ON record(class, created_at);
CREATE INDEX record_field_by_text ON record_field(class, key, text);
CREATE INDEX record_field_by_number ON record_field(class, key, number);
CREATE INDEX account_by_email ON account(email_key);
CREATE INDEX account_session_user ON account_session(user_id);
CREATE INDEX password_reset_by_user ON password_reset(user_id);
COMMIT;
