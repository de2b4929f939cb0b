// The project image: the table of files the controller library packs and
// downloads together with the files in the project folder.

#include "common/TextUtil.h"
#include "project/CProject.h"

#include <cstring>
#include <new>

// Upper-cases the first four characters of the type name. For example, "rhx2-a" gives "RHX2" and
// 3200, while any other prefix, or an empty or shorter name, gives 3300.
int CProject::ControllerTypeCode() const {
    std::string prefix = TextUtil::ToUpper(m_strTypeName.substr(0, 4));
    if (prefix == "RHX1")
        return 3100;
    if (prefix == "RHX2")
        return 3200;
    if (prefix == "RHX4")
        return 3400;
    return 3300;
}

// Stamps the image with the current UTC time; the platform calls differ only in argument order.
int CProject::BuildImage() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    return BuildImage(utc);
}

int CProject::BuildImage(const std::tm& t) {
    if (!IsOpen())
        return ErrNoProjectOpen;
    // The old image is dropped first, so a failed allocation leaves no image behind.
    m_pImage.reset();
    try {
        m_pImage = std::make_unique<ProjectImage>(m_files.size());
    } catch (const std::bad_alloc&) {
        return ErrImageMemory;
    }
    uint8_t* h = m_pImage->Bytes().data();
    // Copies the three letters and their terminating zero byte.
    std::memcpy(h, "TVJ", 4);
    std::memcpy(h + 4, m_strUserVersion.data(),
                std::min(m_strUserVersion.size(), static_cast<size_t>(kMaxVersionLength)));
    // The header layout is a tag at 0, version text at 4, file count at 12, upload flag at 14,
    // time bytes 15 to 19, year at 20 and the controller type code at 22.
    ProjectImage::PutU16(h + 12, static_cast<unsigned>(m_files.size()));
    h[14] = static_cast<uint8_t>(m_bIfUpload);
    h[15] = static_cast<uint8_t>(t.tm_hour);
    h[16] = static_cast<uint8_t>(t.tm_min);
    h[17] = static_cast<uint8_t>(t.tm_hour); // the controller reads the hour here again
    h[18] = static_cast<uint8_t>(t.tm_mon + 1);
    h[19] = static_cast<uint8_t>(t.tm_mday);
    ProjectImage::PutU16(h + 20, static_cast<unsigned>(t.tm_year + 1900));
    ProjectImage::PutU16(h + 22, static_cast<unsigned>(ControllerTypeCode()));

    for (size_t i = 0; i < m_files.size(); ++i) {
        const ProjectFile& file = m_files[i];
        // A name must be shorter than kNameSize, so a name of exactly kNameSize characters already
        // stops the build.
        if (file.name.size() >= ProjectImage::kNameSize)
            return ErrFileNameTooLong;
        uint8_t* e = m_pImage->Entry(i);
        std::memcpy(e, file.name.data(), file.name.size());
        e[26] = static_cast<uint8_t>(file.type);
        e[27] = static_cast<uint8_t>(static_cast<int8_t>(file.autoRun));
    }
    return ProjectOk;
}

// False unless this project has built an image and the controller reports one.
bool CProject::MatchesController() const {
    const ProjectImage* theirs = m_controller ? m_controller->ControllerImage() : nullptr;
    if (!m_pImage || !theirs)
        return false;
    return m_pImage->SameProgramAs(*theirs);
}
