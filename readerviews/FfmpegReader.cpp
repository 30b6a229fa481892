// SPDX-License-Identifier: MIT
#include "FfmpegReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <array>
#include <span>

#include "PictureFormat.h"

namespace readerviews {
namespace {

// Opens a file with libavformat and copies its tags, first attached picture and duration into a
// ReaderFields. The streams are walked once, to collect pictures and to find the first audio
// stream, and then these keys are looked up. The audio stream has to be known by then, because it
// is the fallback for keys the container lacks. Everything is read before the context is closed,
// since closing frees the dictionaries and streams.
constexpr std::array<const char*, 10> kKeys = {"title", "artist", "album", "album_artist", "date",
                                                "track", "disc", "genre", "comment", "composer"};

// av_dict_get resumes after the entry it is handed, so passing the last hit back walks through
// repeated keys; null starts at the beginning.
std::vector<std::string> Entries(const AVDictionary* metadata, const char* key) {
  std::vector<std::string> values;
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = av_dict_get(metadata, key, entry, 0)) != nullptr) values.emplace_back(entry->value);
  return values;
}

std::string DurationHow(AVDurationEstimationMethod method) {
  switch (method) {
    case AVFMT_DURATION_FROM_PTS: return "from the timestamps of the audio packets";
    case AVFMT_DURATION_FROM_STREAM: return "from the stream's own duration (a Xing or VBRI header, or the frames)";
    case AVFMT_DURATION_FROM_BITRATE: return "estimated from the bitrate and the file size";
  }
  // Reached for a method the switch does not list, which leaves the explanation empty.
  return "";
}

}  // namespace

ReaderFields ReadWithFfmpeg(const std::string& path) {
  // The log level is global to the process, so this silences libav for other code in it too.
  av_log_set_level(AV_LOG_QUIET);
  ReaderFields fields;
  fields.Version = LIBAVFORMAT_IDENT;
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) != 0) {
    fields.Problem = "avformat_open_input refused the file";
    // No close is needed here: avformat_open_input frees the context itself when it fails.
    return fields;
  }
  // The failure is noted but reading goes on, as opening the file may already have found metadata.
  if (avformat_find_stream_info(context, nullptr) < 0) fields.Problem = "avformat_find_stream_info failed";
  const AVStream* audio = nullptr;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream* stream = context->streams[i];
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) {
      // Only the first picture is described; later ones just raise the count.
      if (!fields.Cover) {
        ReaderCover cover;
        cover.Type = Entries(stream->metadata, "comment").empty() ? "" : Entries(stream->metadata, "comment").front();
        cover.Format = avcodec_get_name(stream->codecpar->codec_id);
        cover.Bytes = static_cast<std::uint64_t>(stream->attached_pic.size);
        cover.Width = static_cast<std::uint32_t>(stream->codecpar->width);
        cover.Height = static_cast<std::uint32_t>(stream->codecpar->height);
        // When the codec parameters carry no width, both dimensions are taken from the image's own
        // bytes.
        if (cover.Width == 0 && stream->attached_pic.data != nullptr) {
          const taglayout::PictureDetails details = taglayout::ReadPictureDetails(
              std::span(stream->attached_pic.data, static_cast<std::size_t>(stream->attached_pic.size)));
          cover.Width = details.Width;
          cover.Height = details.Height;
        }
        fields.Cover = cover;
      }
      ++fields.Cover->Count;
    } else if (audio == nullptr && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      audio = stream;
    }
  }
  for (const char* key : kKeys) {
    std::vector<std::string> values = Entries(context->metadata, key);
    // The fallback works key by key: a title in the container does not stop the artist from coming
    // from the stream.
    if (values.empty() && audio != nullptr) values = Entries(audio->metadata, key);
    if (!values.empty()) fields.Values[key] = std::move(values);
  }
  if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
    // Durations count in units of 1/AV_TIME_BASE, a microsecond: 215040000 becomes 215.04 seconds.
    fields.Seconds = static_cast<double>(context->duration) / AV_TIME_BASE;
    fields.DurationHow = DurationHow(context->duration_estimation_method);
  }
  avformat_close_input(&context);
  return fields;
}

}  // namespace readerviews
