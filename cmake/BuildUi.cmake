# Runs the interface build: `npm ci` when node_modules is missing or older than
# the lock file, then `vite build` of both pages into OUT_DIR.
# cmake -DSOURCE_DIR=... -DOUT_DIR=... -DSTAMP=... -P BuildUi.cmake
set(lock "${SOURCE_DIR}/package-lock.json")
set(installed "${SOURCE_DIR}/node_modules/.package-lock.json")
if(NOT EXISTS "${installed}" OR "${lock}" IS_NEWER_THAN "${installed}")
  message(STATUS "Installing the interface's npm packages")
  execute_process(COMMAND npm ci --no-audit --no-fund WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env KOVA_UI_OUT=${OUT_DIR} VITE_API_BASE=${API_BASE} VITE_WEB_ADDRESS=${WEB_ADDRESS}
          VITE_IMAGE_DELIVERY_BASE=${IMAGE_DELIVERY_BASE} VITE_IMAGE_ACCOUNT_HASH=${IMAGE_ACCOUNT_HASH}
          VITE_VIDEO_UPLOAD_BASE=${VIDEO_UPLOAD_BASE} VITE_GIF_API_BASE=${GIF_API_BASE} VITE_GIF_API_KEY=${GIF_API_KEY}
          npx vite build --logLevel warn
  WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
# the start-up bundle stays within its budget
execute_process(COMMAND node tools/bundle_budget.mjs "${OUT_DIR}" WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
file(TOUCH "${STAMP}")
