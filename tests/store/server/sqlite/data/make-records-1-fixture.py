"""Writes the records-1 fixture: a data folder filled through a zelvio-store built from the
version whose records live in `record` + `record_field` (schema step records-1), and what
that version answered for every caller. Usage:
    python3 make-records-1-fixture.py ZELVIO_STORE_BINARY OUTPUT_FOLDER
then `sqlite3 OUTPUT_FOLDER/store.sqlite .dump > records-1-store.sql` and copy
OUTPUT_FOLDER/expected.json (compacted) to records-1-expected.json."""
import json, subprocess, time, urllib.request, sys
binary, folder = sys.argv[1], sys.argv[2]
port = 8997
proc = subprocess.Popen([binary, "serve", "--listen", f"127.0.0.1:{port}", "--data", folder,
    "--application-id", "zelvioTestApplicationIdentifier000000001", "--client-key", "zelvioTestClientKey000000000000000000001",
    "--password-strength", "minimum"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
time.sleep(1)
keys = {"X-Zelvio-Application-Id": "zelvioTestApplicationIdentifier000000001", "X-Zelvio-Client-Key": "zelvioTestClientKey000000000000000000001", "Content-Type": "application/json"}
def call(method, path, body=None, token=None):
    h = dict(keys)
    if token: h["X-Zelvio-Session"] = token
    req = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=None if body is None else json.dumps(body).encode(), method=method, headers=h)
    with urllib.request.urlopen(req) as r:
        return json.loads(r.read())
ana = call("POST", "/users", {"username": "ana", "password": "ana secret", "email": "ana@example.org", "fields": {"name": "Ana", "surname": "Puig", "birthday": {"__type": "Date", "iso": "1990-05-01T00:00:00.000Z"}}})
bea = call("POST", "/users", {"username": "bea", "password": "bea secret", "email": "bea@example.org", "fields": {"name": "Bea"}})
ta, tb = ana["sessionToken"], bea["sessionToken"]
ua, ub = ana["user"]["objectId"], bea["user"]["objectId"]
def date(iso): return {"__type": "Date", "iso": iso}
events = []
towns = ["Girona", "Sant Cugat del Vallès", "Barcelona", "Tàrrega", "Vic"]
cats = ["Music", "Arts", "Sports"]
for i in range(12):
    fields = {"userId": ua if i % 3 else ub, "title": f"Event {i}", "description": "Things to do" if i % 2 else "Δ ünïcode «text»",
              "category": cats[i % 3], "location": (f"Plaça {i}, " if i % 2 else "") + towns[i % 5],
              "latitude": 41.0 + i / 10, "longitude": 2.0 + i / 100, "isPrivate": i % 4 == 0,
              "date": date(f"2027-0{1 + i % 9}-1{i % 10}T18:30:00.000Z")}
    if i % 5 == 0: fields["image"] = {"__type": "File", "name": "image.jpg", "id": f"fileid{i}"}
    if i == 7: del fields["date"]  # a record without the order key
    owner = ua if i % 3 else ub
    token = ta if i % 3 else tb
    acl = {"*": {"read": True}, owner: {"read": True, "write": True}}
    if i == 4: acl = {owner: {"read": True, "write": True}}  # private to its owner
    if i == 9: acl = {"*": {"read": True, "write": True}}
    events.append(call("POST", "/classes/Event", {"fields": fields, "ACL": acl}, token))
# an update that removes a field and a record that is deleted
call("PUT", f"/classes/Event/{events[1]['objectId']}", {"fields": {"description": None, "title": "Event 1 (moved)"}}, ta)
call("DELETE", f"/classes/Event/{events[2]['objectId']}", None, ta)
call("POST", "/classes/JoinEvent", {"fields": {"userId": ua, "eventId": events[0]["objectId"]}}, ta)
call("POST", "/classes/JoinEvent", {"fields": {"userId": ub, "eventId": events[3]["objectId"]}}, tb)
call("POST", "/classes/ShareEvent", {"fields": {"userId": ub, "currentUserId": ua, "eventId": events[5]["objectId"]},
     "ACL": {ua: {"read": True, "write": True}, ub: {"read": True, "write": True}}}, ta)
call("POST", "/classes/Odd", {"fields": {"mixed": 5, "flag": True}}, ta)
call("POST", "/classes/Odd", {"fields": {"mixed": "five", "flag": False}}, ta)
call("POST", "/classes/Odd", {"fields": {"mixed": date("2027-01-01T00:00:00.000Z")}}, ta)
# what each user sees, as the current version answers
answers = {}
for name, token in [("ana", ta), ("bea", tb), ("anonymous", None)]:
    per = {}
    for cls in ["Event", "JoinEvent", "ShareEvent", "Odd"]:
        per[cls] = call("POST", f"/classes/{cls}/query", {"order": ["createdAt"], "limit": 1000}, token)["results"]
    per["users"] = call("POST", "/users/query", {"order": ["name"]}, token)["results"] if token else []
    answers[name] = per
json.dump({"users": {"ana": {"password": "ana secret", "objectId": ua}, "bea": {"password": "bea secret", "objectId": ub}},
           "answers": answers}, open(folder + "/expected.json", "w"), indent=1, ensure_ascii=False)
proc.terminate(); proc.wait()
print(proc.stdout.read().decode()[-500:])
