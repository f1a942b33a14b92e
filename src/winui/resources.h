// Ids of the program's resources (quillmere.rc).
#pragma once

#define QM_BANNER_BITMAP 101

#ifndef RC_INVOKED
namespace qm::winui {
inline constexpr int kBannerBitmap = QM_BANNER_BITMAP;
}
#endif
