#pragma once

// Where a face stands on the face picture lists, apart from the lists themselves, so
// that models which choose a picture need no display.

// Face pictures: 85 faces, each in three variants (0 online, 1 offline, 2 away); the
// picture of a face in a variant is image variant * 85 + face of either face list.
constexpr int kFaceCount = 85;
constexpr int kFaceVariants = 3;
constexpr int kFacePictures = kFaceCount * kFaceVariants;

// The image index of a face in a variant. Faces come from the network and from stored
// records as any byte: one outside the 85 drawn shows as face 0 rather than as a
// neighbouring variant's picture or nothing.
constexpr int FacePicture(int face, int variant) {
    return variant * kFaceCount + (face >= 0 && face < kFaceCount ? face : 0);
}

constexpr int kSysMsgImage = kFacePictures;      // on the small list only
constexpr int kFolderImage = kFacePictures + 1;  // on the small list only
