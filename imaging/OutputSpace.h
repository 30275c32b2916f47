// The writers of this library (JPEG, PDF) check every file they grow against
// this, so that tests can make a disk look full.
#pragma once

// Test hook: from now on a writer fails as on a full disk once a file would
// grow past this many bytes; a negative value ends the simulation.
void SimulateOutputSpace(long long nBytes);

// Whether a file may grow to this many bytes.
bool OutputSpaceAllows(unsigned long long nTotalBytes);
