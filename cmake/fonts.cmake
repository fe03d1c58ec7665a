# Placeholder until the font converters land: defines no sources.
set(BLIV_FONT_SOURCES "")
set(BLIV_FONT_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)
