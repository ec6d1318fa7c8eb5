# The folders whose headers this folder includes.
vxn_uses(platform/rtl platform/win platform/forms platform/db suite/foundation)

# The BLOB editor's icons (clOlive is their transparent colour) and the
# image editor's menu images.
vxn_add_resources(vxn_${label} BITMAP
  CXBMBLOB_BLOB_NULL ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/BlobBlobNull.bmp
  CXBMBLOB_BLOB ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/BlobBlob.bmp
  CXBMBLOB_MEMO_NULL ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/BlobMemoNull.bmp
  CXBMBLOB_MEMO ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/BlobMemo.bmp
  CXBMBLOB_PICT_NULL ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/BlobPictNull.bmp
  CXBMBLOB_PICT ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/BlobPict.bmp
  CXBMBLOB_OLE_NULL ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/BlobOleNull.bmp
  CXBMBLOB_OLE ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/BlobOle.bmp
  CXMENUIMAGE_CUT ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/MenuImageCut.bmp
  CXMENUIMAGE_COPY ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/MenuImageCopy.bmp
  CXMENUIMAGE_PASTE ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/MenuImagePaste.bmp
  CXMENUIMAGE_DELETE ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/MenuImageDelete.bmp
  CXMENUIMAGE_LOAD ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/MenuImageLoad.bmp
  CXMENUIMAGE_SAVE ${CMAKE_CURRENT_SOURCE_DIR}/suite/editors/pictures/MenuImageSave.bmp)
