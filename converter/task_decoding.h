#pragma once
// How the task container's payloads become the task state: a tag 11 TaskBlock is stored
// as read, a tag 10 OldTaskBlock is converted into one; each payload is digested exactly
// as read.
#include <cstdint>

#include "byte_source.h"
#include "md5.h"
#include "task_block.h"
#include "task_points.h"

// Tag 11: 956 bytes into the TaskBlock, then those 956 bytes into the digest. A payload
// cut short by the end of the file keeps the rest of the block as it was.
void readTaskBlockPayload(ByteSource& input, TaskState& task, Md5Context& digest);
// Tag 10: 408 bytes into the OldTaskBlock, into the digest, then converted: the tail to
// the TaskBlock tail, strings 0 to 9 into slots 0 to 9 and string 11 into the finish slot,
// each as "%-40.40s" (string 10 has no slot).
void readOldTaskPayload(ByteSource& input, TaskState& task, Md5Context& digest);
void convertOldTaskBlock(TaskState& task);
