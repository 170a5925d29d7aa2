#pragma once

// The whole engine in one include.
#include "ostrel/archive.h"
#include "ostrel/archive_disk.h"
#include "ostrel/dir_entry.h"
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "ostrel/disk_image.h"
#include "ostrel/error_bytes.h"
#include "ostrel/file_viewer.h"
#include "ostrel/g64.h"
#include "ostrel/geometry.h"
#include "ostrel/host_file.h"
#include "ostrel/listing.h"
#include "ostrel/lynx.h"
#include "ostrel/petscii.h"
#include "ostrel/t64.h"
#include "ostrel/types.h"
