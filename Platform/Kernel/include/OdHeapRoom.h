// Room in the heap for blocks of a few megabytes.
#ifndef OD_HEAP_ROOM_H
#define OD_HEAP_ROOM_H

// glibc maps each block above a threshold apart from the heap and gives the free top of the heap back to the system
// once it passes twice that threshold. Both start low (128 KB) and rise only when a mapped block is freed, so a
// process that has freed no large block yet grows and shrinks its heap through the kernel for every few hundred
// kilobytes taken and freed; OpenCASCADE's mesher takes and frees blocks of 512 KB for each face it meshes, and
// meshing a small shape cost several times its arithmetic so. Called before such work: once per process, frees a
// mapped block of 8 MB, which raises the thresholds to 8 and 16 MB as loading a file of 8 MB would. Nothing is kept
// and nothing written; elsewhere than on glibc, and under a sanitizer's allocator, it does nothing.
void odrxMakeHeapRoom();

#endif
