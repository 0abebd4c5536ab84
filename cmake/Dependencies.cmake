# Every third-party library Zelvio builds against; each is a Debian package that
# scripts/setup.sh installs.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(simdjson 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PostgreSQL REQUIRED)
# The store's metrics (store/server/metrics/): its core only; the service serves them itself.
find_package(prometheus-cpp CONFIG REQUIRED COMPONENTS core)
find_package(Boost 1.74 REQUIRED COMPONENTS locale)
# gettext's msgfmt compiles the store service's catalogues (translations/*.po).
find_program(MSGFMT msgfmt REQUIRED)
find_package(PNG REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(EXIF REQUIRED IMPORTED_TARGET libexif)
pkg_check_modules(LIBICAL REQUIRED IMPORTED_TARGET libical)
# A person's own data as one zip (store/server/domain/ZipArchive).
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
