// The heap of a thread that is about to build a large amount of data (a macro run that loads a
// big pattern file) is given its full reserve at once, backed by large pages where the system
// offers them: the run then takes one page fault per 2 MB instead of one per 4 KB.
#pragma once

// Called on the thread itself before its first allocation; harmless to call again. The large
// pages cost up to a few megabytes of resident memory, and the heaps made afterwards keep their
// free top: meant for big work only. Does nothing where the C library or the sanitizers manage
// the heap differently.
void WidenThreadHeap();

// A block the thread has just allocated (or is about to fill): on a thread whose heap was
// widened, the mapping that holds it gets large pages too when it has not yet had them (a heap
// the C library added once the first was full, a big block mapped on its own). Cheap when the
// block lies where the thread has looked before; nothing on other threads.
void WidenThreadHeapAt(const void* block);
