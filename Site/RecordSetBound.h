#pragma once
// The most lines that one record set of a node can hold under a definition document: a
// retrieve ends a set that grows past it, since no panel of these definitions can send it.
class tSkelt4PgmCfg;

// Taken over the sets a node's configuration makes, each at the limits of the definitions:
// - the names and device-fields sets: every loop (the normal loops of "Max Loops per
//   Panel", the System and the A-Bus loop) full of devices (on a normal loop of the protocol
//   that allows the most), each device giving five name lines (one per sub-device place),
//   or on the A-Bus loop one line for itself and one for each of its sub-devices, of the type
//   that has the most;
// - the share and configuration sets of the site-wide lists: one line for each legal ID (a
//   panel holds one object per number), and for the zones the system zones too;
// - the network set: one line per panel of the system;
// - the cause-and-effect tree: one whole branch (block, input object, state, mode set,
//   action, output object) for each block the tree can hold (9999), or for each object that
//   an output can name where those are more;
// each with its opening and closing line.
int LargestNodeRecordSet(const tSkelt4PgmCfg &pCfg);
