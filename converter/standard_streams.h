#pragma once
// A program started with standard input, output or error closed would hand that number
// to the next file it opens, and its console text would land in that file (the IGC
// output among them). Each closed one is opened on the null device before anything else.
void ensureStandardStreams();
