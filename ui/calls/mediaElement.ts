// Plays a media track in a video or audio element, following the track as it changes.
export function playTrack(element: HTMLMediaElement, track: MediaStreamTrack | undefined) {
  function show(next: MediaStreamTrack | undefined): void {
    element.srcObject = next ? new MediaStream([next]) : null;
  }
  show(track);
  return {
    update: show,
    destroy: () => show(undefined),
  };
}
