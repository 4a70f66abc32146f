// The wrapper class every native object's wrapper extends: the name, the class id and deletion.
class nqRoot extends nqGod {
    GetName() { return NqGet(this, 513, 12, 0); }    // NqRA_Name
    SetName(name) { return NqSet(this, 513, name, 12, 0); }
    GetClassID() { return NqGet(this, 514, 1, 0); } // NqRA_ClassID
    Dispose() { return NqDispose(this); }
}
