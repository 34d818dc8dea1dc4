// The data folder: the one folder where the program writes its files. It is the
// first of five candidates that accepts a probe file; the choice is kept in the
// registry ("pathind") and verified once at the next start through the probe
// file named in "pathdata".
#pragma once

#include <cstdint>
#include <string>

// The chosen data folder without a trailing backslash; empty until decided.
extern std::string DataPath;
// Where Windows mirrors DataPath when it lies below the Program Files folder; else empty.
extern std::string VirtualStorePath;

// Candidate Index (1 to 5); empty when its base folder is unknown. Another
// index is the internal error "Wrong pathind".
std::string CandidateDataPath(int32_t Index);

// Unless VerifyOnly, (re)creates the file Name holding Value as 4 little-endian
// bytes. True when the file's first 4 bytes equal Value; a file that fails the
// test is deleted.
bool ProbeFile(const std::string& Name, uint32_t Value, bool VerifyOnly);

// Tries candidate Path with a new probe file; on success "pathind" and "pathdata"
// name it and the probe file stays for the next start to verify.
bool TryDataPath(const std::string& Path, int32_t Index);

// Searches the candidates from the first; the accepted one becomes DataPath and
// its index is returned. When none is accepted the user is told and 0 returned.
int32_t FindDataPath();

// The data folder, decided on the first call of the process (the install path
// must have been read by then); empty, after showing the error page, when no
// folder is usable.
std::string GetDataPath();
// A new search from the first candidate, then GetDataPath: for a caller whose
// read or write in the data folder failed.
std::string ResetDataPath();

// Sets VirtualStorePath for DataPath, chosen as candidate Index.
void ComputeVirtualStorePath(int32_t Index);

// Tests only: forgets the decided folder, as a new process would start.
void ForgetDataPathForTests();
