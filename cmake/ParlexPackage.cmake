# The Debian package: "cpack -G DEB" in the build folder makes parlex_<version>_<arch>.deb
# from the install rules, installed below /usr. Library dependencies are
# found by dpkg-shlibdeps; the rest are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parlex)
set(CPACK_PACKAGE_VENDOR Velmoran)
set(CPACK_PACKAGE_CONTACT "Velmoran <support@velmoran.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Full-text translation of plain-text documents (English, Japanese, Chinese)")
set(CPACK_PACKAGE_DESCRIPTION [[Machine-translates whole plain-text documents in six directions between
English, Japanese and Simplified or Traditional Chinese, showing original
and translation side by side, sentence paired with sentence. With a user
dictionary per direction and batch translation.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.velmoran.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plug-in Qt loads at start, the SQLite driver of the
# translation memory, and the morphology dictionary the Japanese engines open;
# none is a linked library.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, mecab-ipadic-utf8")
# Chinese and Japanese glyphs, and Chinese texts in Qt's own dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
