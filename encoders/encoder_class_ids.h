// Class ids of the encoder component's three creatable classes. Hosts
// create them by ProgID (Nuvex.FlacEncoder, Nuvex.Mp3Encoder,
// Nuvex.OpusEncoder, each also with ".1").
#pragma once

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_FlacEncoder = MakeGuid("5867137B-B70A-438C-ADE1-08F873A6912B");
inline constexpr CLSID CLSID_Mp3Encoder = MakeGuid("6FF0D40E-D880-464B-B64D-69AF330DFAEB");
inline constexpr CLSID CLSID_OpusEncoder = MakeGuid("752D7DE6-7175-4821-91DB-8DC26C891287");
